// textbook-refusal TEXT: the launcher's message in the reader's own error box,
// with the reader's skin, for a start from the desktop, where nobody reads
// standard error.
#include "skin/data/skinsettingsloader.h"
#include "skin/data/tsskinmanager.h"
#include "skin/style/skinengine.h"
#include "windowing/errorbox.h"
#include "windowing/qttranslations.h"

#include <QApplication>

int main(int argc, char **argv)
{
    const QApplication application(argc, argv);
    windowing::InstallQtTranslations();
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2)
        return 2;
    // The main window's skin settings: the box looks as the reader's boxes do.
    skin::TsSkinManager manager;
    skin::SkinEngine::Attach(&manager);
    (void)skin::LoadSkinSettingsFile(manager, QStringLiteral(":/forms/tform1.skin.ini"));
    windowing::ShowErrorBox(QStringLiteral("Textbook"), arguments[1]);
    return 0;
}
