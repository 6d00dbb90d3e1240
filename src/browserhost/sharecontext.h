#pragma once

#include "support/expected.h"

#include <QString>

class QOpenGLContext;
class QThread;

namespace browserhost {

// The process's global GL share context, which the engine takes for its own
// when it starts; linked into the program the engine would make it inside
// the application object's constructor, long before the first frame.
bool HasShareContext();
// Makes one on the calling thread (the first GL context loads the GL driver,
// tens of milliseconds: any thread but the UI thread's may do it) and hands
// it to `owner`'s thread; or says why there is none.
support::Expected<QOpenGLContext *, QString> MakeShareContext(QThread *owner);
// Makes `context` the global share context; on the UI thread, before the
// engine's first library is in.
void InstallShareContext(QOpenGLContext *context);

} // namespace browserhost
