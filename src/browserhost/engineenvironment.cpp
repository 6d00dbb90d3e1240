#include "browserhost/engineenvironment.h"

#include <QCoreApplication>

#include <unistd.h>

namespace browserhost {

void PrepareEngineEnvironment()
{
    // The reader writes nothing: no compiled shaders under ~/.cache, from Qt
    // or from the GL driver.
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    for (const char *name : {"MESA_SHADER_CACHE_DISABLE", "MESA_GLSL_CACHE_DISABLE"})
        if (qEnvironmentVariableIsEmpty(name))
            qputenv(name, "true");
    // The engine's sandbox refuses to start as root; ordinary users keep it.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace browserhost
