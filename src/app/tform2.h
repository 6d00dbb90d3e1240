#pragma once

#include "windowing/form.h"
#include "windowing/tspeedbutton.h"

#include "app/ui_tform2.h"

#include <cstdint>

// The title window shown once at start: two pictures and the "Открыть!" button.
class TForm2 : public windowing::TForm, public Ui::TForm2 {
    Q_OBJECT
public:
    explicit TForm2(QWidget *parent = nullptr);

public slots:
    void FormActivate();
    void SpeedButton1MouseUp(QObject *Sender, windowing::TMouseButton Button, windowing::TShiftState Shift, int X,
                             int Y);
    void FormClose(windowing::TCloseAction &Action);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

extern TForm2 *Form2;
// 1 once the button has been used; never reset.
extern std::int32_t OpenPressed;
