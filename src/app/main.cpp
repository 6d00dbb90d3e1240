// Entry point: prepares the engine, creates the windows and runs.
#include "app/startup.h"
#include "app/tform1.h"
#include "app/tform2.h"
#include "windowing/application.h"
#include "windowing/qttranslations.h"

int main(int argc, char **argv)
{
    app::PrepareProcess();
    app::ChoosePlatform();
    if (const auto problem = app::DisplayProblem())
        return app::ReportNoDisplay(argc > 0 ? argv[0] : "textbook", *problem);

    windowing::TApplication application(argc, argv);
    // Before any window: the print and file dialogs in the user's language.
    windowing::InstallQtTranslations();
    return application.Execute([&application] {
        application.Initialize();
        application.CreateForm(Form1);
        application.CreateForm(Form2);
        application.Run();
    });
}
