/*
 * Joins the generated Ui::TForm1 layout to the form base class, with slots that take no arguments.
 */
#pragma once

#include "skin/data/tsskinmanager.h"
#include "windowing/form.h"

#include "app/ui_tform1.h"

// The textbook reader window: toolbar, page view and the menu of pages.
class TForm1 : public windowing::TForm, public Ui::TForm1 {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);

public slots:
    void FormActivate();
    void N3Click();
    void N11Click();
    void N21Click();
    void N31Click();
    void N41Click();
    void N51Click();
    void N61Click();
    void N71Click();
    void N12Click();
    void N22Click();
    void N32Click();
    void N5Click();
    void sSpeedButton1Click();
    void sSpeedButton2Click();
    void sSpeedButton3Click();
    void sSpeedButton4Click();

public:
    skin::TsSkinManager *sSkinManager1 = nullptr;

private:
    void OpenPage(int number);
};

// TForm2 uses this without a null check, in its button handler and on closing, so it must be set
// by then.
extern TForm1 *Form1;
