#pragma once

// A small course written by the test: the twelve pages as little archives,
// each titled with its caption, holding a style sheet and a picture, and
// linking to the next page.
#include "app/pagecatalogue.h"
#include "support/fixturearchive.h"

#include <QString>

inline QByteArray FixturePage(int number)
{
    const QString next = QString::fromUtf16(app::Page(number % 12 + 1).fileName);
    return FixtureArchive(QString::fromUtf16(app::Page(number).caption),
                          QStringLiteral("<p><a id=\"next\" href=\"%1\">Дальше</a></p>").arg(next));
}

inline bool WriteFixtureCourse(const QString &root)
{
    for (int n = 1; n <= 12; ++n) {
        if (!WriteFile(root + "/Data/" + QString::fromUtf16(app::Page(n).fileName), FixturePage(n)))
            return false;
    }
    return true;
}
