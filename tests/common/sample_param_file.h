#pragma once
// A parameter file as Kestrel writes it: part 05, one flow and one pressure
// decimal, 0.1 s time base. Its three lines, for the tests that read it.
namespace testsupport {

inline const char* const kSampleParamLine1 =
    "\"1234\",\"OFF\",\"N "
    "CLOSED\",\"NO\",\"2.5\",\"ON\",\"OFF\",\"OFF\",\"0.5\",\"2048\",\"3\",\"OFF\",\"OPEN\","
    "\"PSI\",\"1\",\"CCM\",\"1\",\"10\",\"ON\",\"OFF\",\"Q12341A\",\"Feb 21,2007 17:05\"\r\n";
inline const char* const kSampleParamLine2 =
    "\"05\",\"0.1 "
    "SEC\",\"1.5\",\"9.9\",\"3\",\"2.5\",\"ON\",\"2\",\"50.5\",\"5\",\"5\",\"OFF\",\"12.5\",\"15\","
    "\"5\",\"STAB\",\"1.2\",\"0.3\",\"60\",\"40\",\"0.8\",\"20\",\"0\",\"0\",\"490\",\"25.7\",\"10\","
    "\"123456\","
    "\"-25\"\r\n";
inline const char* const kSampleParamLine3 = "\"ON\",\"1.5\",\"2.5\"\r\n";

} // namespace testsupport
