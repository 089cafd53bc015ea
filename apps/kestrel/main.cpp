// Kestrel: the QM5275 parameter program.
#include "paramset/module1.h"
#include "paramwin/form1.h"
#include "paramwin/program.h"
#include "platform/dialogs.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(paramwin::kProgramTitle));
    platform::Dialogs::setProgramTitle(paramwin::kProgramTitle);
    platform::QtDialogs dialogs;
    paramset::Module1 module1;
    // Built last, so it is destroyed before the module1 and dialogs it was given.
    paramwin::Form1 form(module1, dialogs);
    // Quitting the event loop makes exec return, and main then ends with exit code 0.
    form.EndProgram = [] { QApplication::quit(); };
    form.Show();
    return QApplication::exec();
}
