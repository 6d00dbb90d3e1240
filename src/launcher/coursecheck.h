#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace launcher {

// What a teacher learns about one page of a course folder.
struct PageFinding {
    int number = 0;
    QString caption;
    QString fileName;    // the name the catalogue gives
    QString foundName;   // the name used (letter case may differ); empty when missing
    QStringList near;    // for a missing page: files that look like it
    QString damage;      // why it cannot be shown; empty when it can
    QStringList repairs; // damage worked around: it is shown, but should be saved again
    bool Opens() const { return !foundName.isEmpty() && damage.isEmpty(); }
};

struct CourseReport {
    QString root;          // the course folder as given
    QString contentFolder; // the Data folder found; empty when there is none
    QList<PageFinding> pages;
    QStringList unused; // entries of Data no page uses (near names are told at their page)
    bool Complete() const;
};

// Looks at the folder the way the reader does: `Data` and each page found
// ignoring letter case, each page parsed by the reader's own parser (bounded
// as it is there). Reads only; writes nothing.
CourseReport CheckCourse(const QString &root);

// The report as the teacher reads it, one line per finding.
QString FormatReport(const CourseReport &report);

} // namespace launcher
