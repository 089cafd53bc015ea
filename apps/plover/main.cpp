// Plover: the QM5275 history program.
#include "history/form1.h"
#include "history/program.h"
#include "platform/dialogs.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Qt widgets need an application object before the first of them is created.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(history::kProgramTitle));
    platform::Dialogs::setProgramTitle(history::kProgramTitle);
    platform::QtDialogs dialogs;
    history::Form1 form(dialogs);
    // quit only ends the event loop; the form and the dialogs are destroyed afterwards, as main
    // returns.
    form.EndProgram = [] { QApplication::quit(); };
    form.Show();
    return QApplication::exec();
}
