// QM5275: the acquisition program. Creates the program's values, the main
// window, the test-file chooser and the preview and printing of saved tests,
// connects them and runs the event loop.
#include "acquisition/leak_main_form.h"
#include "acquisition/session.h"
#include "platform/dialogs.h"
#include "platform/shutdown.h"
#include "testfiles/load_form.h"
#include "testfiles/preview_print.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("QM5275");
    platform::Dialogs::setProgramTitle("QM5275");
    platform::QtDialogs dialogs;
    acquisition::Session session(dialogs);
    acquisition::LeakMainForm main(session);
    testfiles::LoadForm chooser(session);
    session.chooser = &chooser;
    testfiles::PreviewPrint savedTests(session);
    main.savedTests = &savedTests;
    // A logout or a shutdown leaves as Exit does (the settings written, tests that wait asked about).
    platform::onTerminationRequest([&main] { main.Exit_Click(); });
    main.Form_Load();
    if (main.Ended()) return 0; // left during start-up
    main.Show();
    return QApplication::exec();
}
