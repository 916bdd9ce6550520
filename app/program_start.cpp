#include "program_start.h"

#include "application_start.h"
#include "main_form.h"
#include "program_window.h"
#include "real_loop_seams.h"

#include <cstdio>
#include <cstdlib>

namespace {
void tell(const std::function<void()>& stage) {
    if (stage)
        stage();
}
} // namespace

int runProgram(int& argc, char** argv, LoopSeams seams, const StartStages& stages) {
    const Application application = startApplication(argc, argv);
    tell(stages.applicationMade);
    prepareForFrameLoop();

    ProgramWindow window;
    PictureHolders holders;
    try {
        holders = decodePictureHolders(QStringLiteral(":/frames"),
                                       window.pictureMemory(FrameCount, FrameSize));
    } catch (const FrameDecodeError& error) {
        std::fprintf(stderr, "quorvanel-flyer: %s. The program ends.\n", error.what());
        return EXIT_FAILURE;
    }
    tell(stages.framesDecoded);

    MainForm& form = MainForm::makeIn(window, std::move(holders), std::move(seams));
    if (stages.formMade)
        stages.formMade(form);
    window.showAndActivate();
    return QApplication::exec();
}
