#pragma once

#include <array>

namespace course {

// One textbook page: its number, the menu item that opens it and its file.
struct PageEntry {
    int number;
    const char *menuItem;
    const char *menuGroup; // the drop-down holding the item, or "" for the menu bar
    const char16_t *caption;
    const char16_t *fileName;
};

// The fixed catalogue, in menu order.
inline constexpr std::array<PageEntry, 12> kPages{{
    {1, "N3", "", u"Введение", u"Введение.mht"},
    {2, "N11", "N1", u"Лабораторная работа№1", u"Лабораторная работа1.mht"},
    {3, "N21", "N1", u"Лабораторная работа№2", u"Лабораторная работа2.mht"},
    {4, "N31", "N1", u"Лабораторная работа№3", u"Лабораторная работа3.mht"},
    {5, "N41", "N1", u"Лабораторная работа№4", u"Лабораторная работа4.mht"},
    {6, "N51", "N1", u"Лабораторная работа№5", u"Лабораторная работа5.mht"},
    {7, "N61", "N1", u"Лабораторная работа№6", u"Лабораторная работа6.mht"},
    {8, "N71", "N1", u"Лабораторная работа№7", u"Лабораторная работа7.mht"},
    {9, "N12", "N2", u"Практическая работа№1", u"Практическая работа1.mht"},
    {10, "N22", "N2", u"Практическая работа№2", u"Практическая работа2.mht"},
    {11, "N32", "N2", u"Практическая работа№3", u"Практическая работа3.mht"},
    {12, "N5", "", u"Список использованных источников", u"Список использованных источников.mht"},
}};

inline constexpr int kIntroductionPage = 1;

inline constexpr char16_t kContentFolder[] = u"Data";

} // namespace course
