/*
 * Starts Qt's application, decodes the frames into the pictures the window hands over, puts the
 * form with `seams` in the window, then runs Qt's event loop until the program ends.
 */
#include "program_start.h"

#include "application_start.h"
#include "main_form.h"
#include "program_window.h"

#include <cstdio>
#include <cstdlib>

int runProgram(int& argc, char** argv, LoopSeams seams) {
    // Held until this function returns, so Qt's event loop runs while it lives, and its end comes
    // after exec or the decoding failure's early return.
    const Application application = startApplication(argc, argv);
    // Merged pointer moves could overtake keys typed after them: every input keeps its turn.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);

    ProgramWindow window;
    PictureHolders holders;
    try {
        holders = decodePictureHolders(QStringLiteral(":/frames"),
                                       window.pictureMemory(FrameCount, FrameSize));
    } catch (const FrameDecodeError& error) {
        std::fprintf(stderr, "quorvanel-flyer: %s. The program ends.\n", error.what());
        return EXIT_FAILURE;
    }

    MainForm::makeIn(window, std::move(holders), std::move(seams));
    window.showAndActivate();
    return QApplication::exec();
}
