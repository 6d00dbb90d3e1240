#include "browserhost/sharecontext.h"

#include "windowing/application.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

// Exported by Qt GUI and declared by the engine the same way; not in Qt's public headers.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace browserhost {

std::optional<QString> MakeGlobalShareContext()
{
    if (qt_gl_global_share_context())
        return std::nullopt;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    // A platform that shows nothing has no GL: the engine draws in software
    // there and needs only the context object.
    if (!context->create() && !windowing::IsHeadlessPlatform()) {
        delete context;
        return QStringLiteral("Не удалось создать общий контекст OpenGL для веб-движка: "
                              "графический драйвер не дал ни одного контекста.");
    }
    qt_gl_set_global_share_context(context);
    return std::nullopt;
}

} // namespace browserhost
