/*
 * Runs the preview window: its buttons pass printing on to PreviewPrint, hide the window or clear
 * it, and addDrawnTexts keeps the drawn texts for screen readers. Closing only hides the form, so
 * those texts last until Command2 clears them.
 */
#include "testfiles/print_draw_form.h"

#include "acquisition/guarded.h"
#include "acquisition/session.h"
#include "testfiles/preview_print.h"

#include <QWidget>

namespace testfiles {

Print_Draw_Form::Print_Draw_Form(acquisition::Session& session, PreviewPrint& output)
    : s_(session), output_(output) {
    setCaption("Print");
    setFixedSizeTwips(776 * platform::kTwipsPerPixel, 584 * platform::kTwipsPerPixel);
    picEnroll.movePixels(8, 8, 760, 520);
    picEnroll.setToolTipText("Preview of printed output");
    picEnroll.setAccessibleName("Preview of printed output");
    picEnroll.setFontName("Arial");
    picEnroll.setFontSize(8);
    cmdPrint.movePixels(8, 538, 110, 34);
    cmdPrint.setToolTipText("Send output to printer");
    Command1.movePixels(128, 538, 110, 34);
    Command1.setToolTipText("Exit print preview without printing");
    Command2.movePixels(248, 538, 130, 34);
    cmdPrint.Click = acquisition::guarded([this] { cmdPrint_Click(); });
    Command1.Click = acquisition::guarded([this] { Command1_Click(); });
    Command2.Click = acquisition::guarded([this] { Command2_Click(); });
}

// Clears nothing here: PrintFiles empties GraphFiles itself once the page has gone out, and keeps
// the files when printing fails.
void Print_Draw_Form::cmdPrint_Click() {
    output_.PrintFiles();
}

void Print_Draw_Form::Command1_Click() {
    Hide();
}

void Print_Draw_Form::Command2_Click() {
    // The picture, its texts and its description are cleared together, so that a screen reader
    // never describes a chart that is gone.
    s_.GraphFiles.fill(std::string());
    picEnroll.Cls();
    drawnTexts_.clear();
    picEnroll.widget()->setAccessibleDescription(QString());
    Hide();
}

void Print_Draw_Form::addDrawnTexts(const std::vector<std::string>& texts) {
    drawnTexts_.insert(drawnTexts_.end(), texts.begin(), texts.end());
    // Rebuilt from all the texts held, because setting a description replaces the old one: "A" and
    // "B", then "C", give three lines.
    QString all;
    for (const std::string& t : drawnTexts_) {
        if (!all.isEmpty()) all += QLatin1Char('\n');
        all += QString::fromStdString(t);
    }
    picEnroll.widget()->setAccessibleDescription(all);
}

} // namespace testfiles
