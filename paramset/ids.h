#pragma once
// The names of the editor's controls, each list once. The lists generate the
// identifiers the catalogue uses and, in the main window, the controls
// themselves, so a name is written in one place only.

// Text boxes: the system parameters, the option code and its displays, the part parameters.
#define PARAMSET_TEXT_BOXES(X)                                                                               \
    X(txtEPS)                                                                                                \
    X(txtDrnVlv)                                                                                             \
    X(txtOpenDrn)                                                                                            \
    X(txtCalProtect)                                                                                         \
    X(txtAbortOP)                                                                                            \
    X(txtRS232)                                                                                              \
    X(txtHFFillVlv)                                                                                          \
    X(txtDrvVlvDelay)                                                                                        \
    X(txtLCDDelay)                                                                                           \
    X(txtGPRDelay)                                                                                           \
    X(txtFCDelayStat)                                                                                        \
    X(txtSysZero)                                                                                            \
    X(txtPresEngUnits)                                                                                       \
    X(txtPresNumDecimals)                                                                                    \
    X(txtFlowNumDecimals)                                                                                    \
    X(txtSerial)                                                                                             \
    X(txtNumLeakRdgs)                                                                                        \
    X(txtFlowEngUnits)                                                                                       \
    X(txtErrFlash)                                                                                           \
    X(txtTime)                                                                                               \
    X(txtRTCPrompt)                                                                                          \
    X(txtInitFlowChk)                                                                                        \
    X(txtOptionCode)                                                                                         \
    X(txtDateCode)                                                                                           \
    X(txtModel)                                                                                              \
    X(txtOptTempComp)                                                                                        \
    X(txtRefFailure)                                                                                         \
    X(txtOptSysZero)                                                                                         \
    X(txtCCooler)                                                                                            \
    X(txtBlock)                                                                                              \
    X(txtTempComp)                                                                                           \
    X(txtTimeBase)                                                                                           \
    X(txtZeroSel)                                                                                            \
    X(txtCompTime)                                                                                           \
    X(txtFillTime)                                                                                           \
    X(txtStabTime)                                                                                           \
    X(txtReadTime)                                                                                           \
    X(txtBlkTime)                                                                                            \
    X(txtCCTime)                                                                                             \
    X(txtFlowZero)                                                                                           \
    X(txtCompPos)                                                                                            \
    X(txtCompNeg)                                                                                            \
    X(txtLeakLimit)                                                                                          \
    X(txtCalLeak)                                                                                            \
    X(txtSlopeLimit)                                                                                         \
    X(txtNeglimit)                                                                                           \
    X(txtTempFactor)                                                                                         \
    X(txtFFPres)                                                                                             \
    X(txtBlkPres)                                                                                            \
    X(txtCCPres)                                                                                             \
    X(txtPresHiLim)                                                                                          \
    X(txtPresLowLim)                                                                                         \
    X(txtFlowFactor)                                                                                         \
    X(txtFCDelay)                                                                                            \
    X(txtGrossLimit)                                                                                         \
    X(txtPresDecay)                                                                                          \
    X(txtCustCode)                                                                                           \
    X(txtCalOffset)                                                                                          \
    X(txtInitLimit)                                                                                          \
    X(txtInitTime)

// The 35 scroll bars.
#define PARAMSET_SCROLL_BARS(X)                                                                              \
    X(scrRS232)                                                                                              \
    X(scrDrnVlvDelay)                                                                                        \
    X(scrLCDDelay)                                                                                           \
    X(scrGPRDelay)                                                                                           \
    X(scrSysZero)                                                                                            \
    X(scrPresNumDecimals)                                                                                    \
    X(scrFlowNumDecimals)                                                                                    \
    X(scrSerial)                                                                                             \
    X(scrNumLeakRdgs)                                                                                        \
    X(scrCompTime)                                                                                           \
    X(scrFillTime)                                                                                           \
    X(scrStabTime)                                                                                           \
    X(scrReadTime)                                                                                           \
    X(scrBlkTime)                                                                                            \
    X(scrCCTime)                                                                                             \
    X(scrFlowZero)                                                                                           \
    X(scrCompPos)                                                                                            \
    X(scrCompNeg)                                                                                            \
    X(scrLeakLimit)                                                                                          \
    X(scrCalLeak)                                                                                            \
    X(scrSlopeLimit)                                                                                         \
    X(scrNegLimit)                                                                                           \
    X(scrTempFactor)                                                                                         \
    X(scrFFPres)                                                                                             \
    X(scrBlkPres)                                                                                            \
    X(scrCCPres)                                                                                             \
    X(scrPresHiLim)                                                                                          \
    X(scrPresLowLim)                                                                                         \
    X(scrFlowFactor)                                                                                         \
    X(scrFCDelay)                                                                                            \
    X(scrGrossLimit)                                                                                         \
    X(scrPresDecay)                                                                                          \
    X(scrCalOffset)                                                                                          \
    X(scrInitLimit)                                                                                          \
    X(scrInitTime)

// The 31 option buttons.
#define PARAMSET_OPTION_BUTTONS(X)                                                                           \
    X(optEPSOff)                                                                                             \
    X(optEPSOn)                                                                                              \
    X(optDVNOpen)                                                                                            \
    X(optDVNClosed)                                                                                          \
    X(optODNo)                                                                                               \
    X(optODYes)                                                                                              \
    X(optCPOff)                                                                                              \
    X(optCPOn)                                                                                               \
    X(optAOOff)                                                                                              \
    X(optAOOn)                                                                                               \
    X(optFVOpen)                                                                                             \
    X(optFVClosed)                                                                                           \
    X(optFCOff)                                                                                              \
    X(optFCOn)                                                                                               \
    X(optPresPSI)                                                                                            \
    X(optPresKPA)                                                                                            \
    X(optFlowCCM)                                                                                            \
    X(optFlowLPM)                                                                                            \
    X(optErrFlashOff)                                                                                        \
    X(optErrFlashOn)                                                                                         \
    X(optRTCPromptOFF)                                                                                       \
    X(optRTCPromptON)                                                                                        \
    X(optIFCOff)                                                                                             \
    X(optIFCOn)                                                                                              \
    X(optTCOff)                                                                                              \
    X(optTCOn)                                                                                               \
    X(optTBSlow)                                                                                             \
    X(optTBFast)                                                                                             \
    X(optZSCal)                                                                                              \
    X(optZSStab)                                                                                             \
    X(optZSOffset)

namespace paramset {

#define PARAMSET_ENUMERATOR(name) name,
enum class Tx : int { PARAMSET_TEXT_BOXES(PARAMSET_ENUMERATOR) Count };
enum class Sc : int { PARAMSET_SCROLL_BARS(PARAMSET_ENUMERATOR) Count };
enum class Op : int { PARAMSET_OPTION_BUTTONS(PARAMSET_ENUMERATOR) Count };
#undef PARAMSET_ENUMERATOR

constexpr int kTextBoxCount = static_cast<int>(Tx::Count);
constexpr int kScrollBarCount = static_cast<int>(Sc::Count);
constexpr int kOptionButtonCount = static_cast<int>(Op::Count);

constexpr int index(Tx t) {
    return static_cast<int>(t);
}
constexpr int index(Sc s) {
    return static_cast<int>(s);
}
constexpr int index(Op o) {
    return static_cast<int>(o);
}

// The control's name as the program knows it ("txtEPS").
const char* nameOf(Tx t);
const char* nameOf(Sc s);
const char* nameOf(Op o);

} // namespace paramset
