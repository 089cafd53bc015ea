// Takes a screenshot of QM5275's live chart for the documentation: builds the
// program's windows as apps/qm5275/main.cpp does, presses "Start Plotting",
// lets the simulator (on the port that QM5275_COM1 names) run for a while and
// saves the main window as the display shows it.
//   qm5275-screenshot OUT.png [SECONDS]
// Message boxes are answered at once and printed, so nothing waits for a user.
#include "acquisition/leak_main_form.h"
#include "acquisition/session.h"
#include "platform/dialogs.h"
#include "testfiles/load_form.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qm5275-screenshot OUT.png [SECONDS]\n");
        return 2;
    }
    QApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    const double seconds = argc > 2 ? std::atof(argv[2]) : 20;
    platform::Dialogs::setProgramTitle("QM5275");
    platform::ScriptedDialogs dialogs;
    acquisition::Session session(dialogs);
    acquisition::LeakMainForm main(session);
    testfiles::LoadForm chooser(session);
    session.chooser = &chooser;
    main.EndProgram = [] {};
    main.Form_Load();
    main.move(0, 0);
    main.Show();
    QTimer::singleShot(500, [&] { main.Stop_Command.press(); });
    int status = 0;
    QTimer::singleShot(static_cast<int>(500 + seconds * 1000), [&] {
        QPixmap shot;
        if (QScreen* screen = main.screen()) shot = screen->grabWindow(main.winId());
        if (shot.isNull()) shot = main.grab();
        if (!shot.save(out)) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            status = 1;
        }
        for (const auto& q : dialogs.asked())
            std::fprintf(stderr, "asked: %s\n", q.text.c_str());
        QApplication::quit();
    });
    QApplication::exec();
    return status;
}
