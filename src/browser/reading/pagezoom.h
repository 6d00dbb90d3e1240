#pragma once

#include <QObject>

class QWebEngineView;

namespace browser {

// One zoom level for every page of the run: a page opens at the level the
// last one was left at. Ctrl+wheel steps it as the keys do; the engine's own
// zoom, which it keeps per site, never comes into play. Not kept between runs.
class PageZoom : public QObject {
    Q_OBJECT
public:
    explicit PageZoom(QWebEngineView *view);

    void In();
    void Out();
    void Reset();
    static double Factor();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Step(int direction);
    void Apply();
    void WatchWheel();

    QWebEngineView *view_;
};

} // namespace browser
