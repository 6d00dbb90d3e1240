/*
 * Drives TsSkinManager through its whole life: defaults, loading, run-time changes and
 * destruction. The helpers turn short strings into input: internalSkins builds the skins held in
 * memory and lay writes packed and unpacked skins into a temporary folder. Most of the weight lies
 * in the choosesTheSkin table, which asks for "Golden" and checks which source wins. Settings made
 * between BeginLoading and EndLoading take effect at EndLoading; without that pair they apply at
 * once, and several tests rely on this.
 */
#include "skinfixtures.h"

#include "embeddedskin.h"
#include "skin/data/tsskinmanager.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace fixtures;
using skin::SkinOrigin;
using skin::TsFontSettings;
using skin::TsMenuSupport;
using skin::TsSkinManager;
using skin::TsStoredSkin;
using skin::TsThirdPartyLists;

// Lets SkinOrigin serve as a column type in QTest::addColumn and QFETCH.
Q_DECLARE_METATYPE(skin::SkinOrigin)

namespace {

// Gives an empty array when the resource cannot be opened, so a missing resource shows up later as
// a skin without data rather than as an error here.
QByteArray embeddedPackage()
{
    QFile file(embeddedSkinResourcePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "4444" is the embedded skin; "NAME:VERSION" a small skin of that version.
QList<TsStoredSkin> internalSkins(const QStringList &entries)
{
    // "Golden:2.5" is split at the first colon: Name becomes "Golden" and the package is built for
    // version "2.5". "4444" has no colon and is compared whole.
    QList<TsStoredSkin> skins;
    for (const QString &entry : entries) {
        TsStoredSkin stored;
        if (entry == u"4444") {
            stored.Name = entry;
            stored.Data = embeddedPackage();
        } else {
            stored.Name = entry.section(u':', 0, 0);
            stored.Data = skinPackage(entry.section(u':', 1).toLatin1());
        }
        skins.append(stored);
    }
    return skins;
}

// Each step is KIND:PATH[:VERSION] under the skin folder.
void lay(const QString &root, const QStringList &steps)
{
    // "asz:Golden.asz:7.1" gives kind "asz", path root/Golden.asz and version "7.1". Steps run in
    // list order, so a later one can write inside a folder laid by an earlier one. An empty list
    // does nothing, which leaves the root folder uncreated.
    for (const QString &step : steps) {
        const QString kind = step.section(u':', 0, 0);
        const QString path = root + u'/' + step.section(u':', 1, 1);
        const QByteArray version = step.section(u':', 2).toLatin1();
        // A "bad-asz" is a proper package with its last seven bytes cut off, so its beginning
        // still looks right. An unknown kind aborts the run, because a mistyped step would
        // otherwise test an empty folder.
        if (kind == u"asz")
            writeFile(path, skinPackage(version));
        else if (kind == u"folder")
            writeSkinFolder(path, version);
        else if (kind == u"bad-asz")
            writeFile(path, skinPackage("1").chopped(7));
        else if (kind == u"options")
            writeFile(path + "/Options.dat", skinOptions(version));
        else if (kind == u"file")
            writeFile(path, "x");
        else
            qFatal("unknown step %s", qPrintable(step));
    }
}

// Describes a directory tree as text, one line per entry with path, size and modification time in
// milliseconds. Two equal snapshots mean that no entry was added, removed, resized or given a new
// time in between.
QStringList snapshot(const QString &root)
{
    QStringList entries;
    // Hidden entries are included so that a hidden temporary or cache file would be noticed too.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        entries << it.filePath() + u' ' + QString::number(it.fileInfo().size()) + u' ' +
                       it.fileInfo().lastModified().toString(Qt::ISODateWithMs);
    }
    // QDirIterator promises no order, so the list is sorted before it can be compared.
    entries.sort();
    return entries;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name, which then runs once per row.
class TestSkinManager : public QObject {
    Q_OBJECT

private slots:
    void embeddedSkinIsInTheResources();
    void choosesTheSkin_data();
    void choosesTheSkin();
    void inactiveManagerLoadsNothing();
    void settingsStartAtTheirDefaults();
    void loadingEndFillsEmptySettings();
    void thirdPartyListsMatchExactly_data();
    void thirdPartyListsMatchExactly();
    void firstManagerIsTheDefault();
    void skinInfoCannotBeAssigned();
    void changesAtRunTimeAreAnnounced();
    void switchesOffWhenDestroyed();
};

void TestSkinManager::embeddedSkinIsInTheResources()
{
    // This has to come before the next check: first(4) requires at least four bytes, and QVERIFY
    // leaves the test when the resource is absent.
    QVERIFY(QFile::exists(":/skins/4444.asz"));
    QCOMPARE(embeddedPackage().first(4), QByteArray("ASzf"));
}

// The first two columns are input, the others the expected result of asking for "Golden". A packed
// file wins over a subfolder, an internal skin of the exact name is used when the folder is
// absent, and otherwise the embedded "4444" stands in. SkinName then reports the skin really in
// use, not the one asked for.
void TestSkinManager::choosesTheSkin_data()
{
    QTest::addColumn<QStringList>("folder"); // empty: no skin folder at all
    QTest::addColumn<QStringList>("internal");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("skinName");
    QTest::addColumn<QString>("skinInfo");
    QTest::addColumn<SkinOrigin>("origin");

    const QStringList embedded{"4444"};
    QTest::newRow("no folder") << QStringList() << embedded << true << "4444"
                               << "6.14" << SkinOrigin::Internal;
    QTest::newRow("packed wins over subfolder")
        << QStringList{"asz:Golden.asz:7.1", "folder:Golden:7.2"} << embedded << true << "Golden"
        << "7.1" << SkinOrigin::PackedFile;
    // The file name is matched without regard to case, yet the reported name keeps the spelling
    // that was asked for.
    QTest::newRow("packed, other case") << QStringList{"asz:GOLDEN.ASZ:7.1"} << embedded << true << "Golden"
                                        << "7.1" << SkinOrigin::PackedFile;
    QTest::newRow("unpacked subfolder") << QStringList{"folder:Golden:7.2"} << embedded << true << "Golden"
                                        << "7.2" << SkinOrigin::Folder;
    QTest::newRow("subfolder without Options.dat")
        << QStringList{"file:Golden/Master.bmp"} << embedded << true << "4444"
        << "6.14" << SkinOrigin::Internal;
    QTest::newRow("other skins only") << QStringList{"asz:Silver.asz:7.1", "folder:Silver:7.2"} << embedded << true
                                      << "4444"
                                      << "6.14" << SkinOrigin::Internal;
    // Unlike file names, internal names are case-sensitive: "golden" does not answer to "Golden".
    QTest::newRow("internal name differs in case")
        << QStringList() << QStringList{"4444", "golden:2.0"} << true << "4444"
        << "6.14" << SkinOrigin::Internal;
    QTest::newRow("internal name matches") << QStringList() << QStringList{"4444", "Golden:2.5"} << true << "Golden"
                                           << "2.5" << SkinOrigin::Internal;
    // With nothing to fall back on, the manager goes inactive by itself and keeps the requested
    // name.
    QTest::newRow("no internal skins, no folder") << QStringList() << QStringList() << false << "Golden"
                                                  << "N/A" << SkinOrigin::None;
    QTest::newRow("damaged Golden.asz") << QStringList{"bad-asz:Golden.asz"} << embedded << true << "4444"
                                        << "6.14" << SkinOrigin::Internal;
    // A damaged packed file does not give way to the subfolder beside it. The result is 4444 at
    // 6.14, not Golden at 7.2.
    QTest::newRow("damaged Golden.asz beside a good subfolder")
        << QStringList{"bad-asz:Golden.asz", "folder:Golden:7.2"} << embedded << true << "4444"
        << "6.14" << SkinOrigin::Internal;
    // The order of the two steps matters: the "file" step must come second to put its one-byte
    // content in place of the folder's Options.dat.
    QTest::newRow("damaged options in subfolder")
        << QStringList{"folder:Golden:7.2", "file:Golden/Options.dat"} << embedded << true << "4444"
        << "6.14" << SkinOrigin::Internal;
    QTest::newRow("subfolder without master bitmap") << QStringList{"options:Golden:7.2"} << embedded << true << "4444"
                                                     << "6.14" << SkinOrigin::Internal;
}

void TestSkinManager::choosesTheSkin()
{
    QFETCH(QStringList, folder);
    QFETCH(QStringList, internal);
    QFETCH(bool, active);
    QFETCH(QString, skinName);
    QFETCH(QString, skinInfo);
    QFETCH(SkinOrigin, origin);

    QTemporaryDir temp;
    const QString skins = temp.filePath("Skins");
    lay(skins, folder);
    // Taken after the fixture is laid and before the manager exists, so any later difference is
    // the manager's doing.
    const QStringList before = snapshot(temp.path());

    TsSkinManager manager;
    QSignalSpy announced(&manager, &TsSkinManager::ActiveSkinChanged);
    manager.BeginLoading();
    manager.SetInternalSkins(internalSkins(internal));
    manager.setSkinDirectory(skins);
    manager.setSkinName("Golden");
    QCOMPARE(announced.count(), 0); // applied when loading ends
    manager.EndLoading();

    QCOMPARE(manager.Active(), active);
    QCOMPARE(manager.SkinName(), skinName);
    QCOMPARE(manager.SkinInfo(), skinInfo);
    QCOMPARE(manager.Origin(), origin);
    // Skin() is non-null exactly when the manager is active; callers may test either one.
    QCOMPARE(manager.Skin() != nullptr, active);
    QCOMPARE(announced.count(), active ? 1 : 0);
    QCOMPARE(snapshot(temp.path()), before); // nothing written
}

// Being switched off during loading prevents the skin lookup altogether. An active manager would
// have replaced "Golden" by "4444" here, so the unchanged name shows that no fallback took place.
void TestSkinManager::inactiveManagerLoadsNothing()
{
    TsSkinManager manager;
    manager.BeginLoading();
    manager.setActive(false);
    manager.SetInternalSkins(internalSkins({"4444"}));
    manager.setSkinName("Golden");
    manager.EndLoading();
    QVERIFY(!manager.Active());
    QVERIFY(!manager.Skin());
    QCOMPARE(manager.SkinName(), u"Golden");
    QCOMPARE(manager.SkinInfo(), u"N/A");
}

void TestSkinManager::settingsStartAtTheirDefaults()
{
    const TsSkinManager manager;
    QVERIFY(manager.Active());
    QVERIFY(manager.SkinnedPopups());
    QCOMPARE(manager.SkinningRules(),
             TsSkinManager::srStdForms | TsSkinManager::srStdDialogs | TsSkinManager::srThirdParty);
    QCOMPARE(manager.HueOffset(), 0);
    QCOMPARE(manager.Saturation(), 0);
    const TsMenuSupport menu = manager.MenuSupport();
    QCOMPARE(menu.IcoLineSkin, u"ICOLINE");
    QVERIFY(!menu.UseExtraLine);
    QCOMPARE(menu.ExtraLineWidth, 32);
    QCOMPARE(menu.ExtraLineFont.Charset, 1);
    QCOMPARE(menu.ExtraLineFont.Color, QPalette::WindowText);
    QCOMPARE(menu.ExtraLineFont.Height, -11);
    QCOMPARE(menu.ExtraLineFont.Name, u"MS Sans Serif");
    QCOMPARE(menu.ExtraLineFont.Style, TsFontSettings::Styles());
    // Walks the kinds by number. Buttons starts with "TButton" and the rest with a single blank,
    // which stands for a list naming nothing. KindOf must undo PropertyName for each kind.
    for (int kind = 0; kind < TsThirdPartyLists::KindCount; ++kind) {
        const auto k = TsThirdPartyLists::Kind(kind);
        QCOMPARE(manager.ThirdParty().List(k), k == TsThirdPartyLists::Buttons ? u"TButton" : u" ");
        QCOMPARE(TsThirdPartyLists::KindOf(TsThirdPartyLists::PropertyName(k)), k);
    }
    QCOMPARE(TsThirdPartyLists::PropertyName(TsThirdPartyLists::GridEh), u"ThirdGridEh");
    const TsStoredSkin stored;
    QCOMPARE(stored.Shadow1Color, QColor(Qt::black));
    QCOMPARE(stored.Shadow1Offset, 0);
    QCOMPARE(stored.Shadow1Transparency, 0);
}

// EndLoading replaces empty settings by their defaults and leaves the others alone: Buttons
// returns to "TButton", Edits to a blank, while Grids keeps "TMyGrid".
void TestSkinManager::loadingEndFillsEmptySettings()
{
    TsSkinManager manager;
    manager.BeginLoading();
    TsMenuSupport menu;
    menu.IcoLineSkin.clear();
    manager.SetMenuSupport(menu);
    manager.SetThirdPartyList(TsThirdPartyLists::Buttons, {});
    manager.SetThirdPartyList(TsThirdPartyLists::Edits, {});
    manager.SetThirdPartyList(TsThirdPartyLists::Grids, "TMyGrid");
    QVERIFY(manager.MenuSupport().IcoLineSkin.isEmpty()); // not before loading ends
    manager.EndLoading();
    QCOMPARE(manager.MenuSupport().IcoLineSkin, u"ICOLINE");
    QCOMPARE(manager.ThirdParty().List(TsThirdPartyLists::Buttons), u"TButton");
    QCOMPARE(manager.ThirdParty().List(TsThirdPartyLists::Edits), u" ");
    QCOMPARE(manager.ThirdParty().List(TsThirdPartyLists::Grids), u"TMyGrid");
}

// A list holds one class name per line, ended by LF or CR LF. Names are compared exactly, so a
// trailing blank in the list spoils the match.
void TestSkinManager::thirdPartyListsMatchExactly_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("contained");
    QTest::newRow("default buttons") << "TButton"
                                     << "TButton" << true;
    QTest::newRow("case matters") << "TButton"
                                  << "TBUTTON" << false;
    QTest::newRow("no trimming") << "TButton "
                                 << "TButton" << false;
    QTest::newRow("second line, CR LF") << "TEdit\r\nTMyEdit\r\n"
                                        << "TMyEdit" << true;
    QTest::newRow("second line, LF") << "TEdit\nTMyEdit"
                                     << "TMyEdit" << true;
    QTest::newRow("single blank names nothing") << " "
                                                << " " << false;
    // The list contains an empty line, but an empty class name still matches nothing.
    QTest::newRow("empty class name") << "TEdit\r\n\r\n"
                                      << "" << false;
}

void TestSkinManager::thirdPartyListsMatchExactly()
{
    QFETCH(QString, list);
    QFETCH(QString, className);
    QFETCH(bool, contained);
    TsSkinManager manager;
    manager.SetThirdPartyList(TsThirdPartyLists::TreeViews, list);
    QCOMPARE(manager.IsThirdPartyClass(TsThirdPartyLists::TreeViews, className), contained);
    // The kinds are kept apart: a name put in TreeViews must not turn up in Edits.
    QVERIFY(!manager.IsThirdPartyClass(TsThirdPartyLists::Edits, className));
}

// The first manager created is the default. This test needs no other manager to be alive, which
// holds because the tests keep theirs in local variables.
void TestSkinManager::firstManagerIsTheDefault()
{
    auto first = std::make_unique<TsSkinManager>();
    const TsSkinManager second;
    QVERIFY(first->IsDefault());
    QVERIFY(first->property("IsDefault").toBool());
    QVERIFY(!second.IsDefault());
    QCOMPARE(TsSkinManager::DefaultManager(), first.get());
    first.reset();
    // The role is not passed on: second is still alive, yet the default is now null.
    QCOMPARE(TsSkinManager::DefaultManager(), nullptr);
}

void TestSkinManager::skinInfoCannotBeAssigned()
{
    TsSkinManager manager;
    manager.SetInternalSkins(internalSkins({"4444"}));
    manager.setSkinName("4444");
    // setProperty returns true because the property is declared writable, but the value is dropped
    // and the version of the loaded skin remains.
    QVERIFY(manager.setProperty("SkinInfo", "9.99"));
    QCOMPARE(manager.property("SkinInfo").toString(), u"6.14");
}

void TestSkinManager::changesAtRunTimeAreAnnounced()
{
    TsSkinManager manager;
    manager.SetInternalSkins(internalSkins({"4444", "Other:3.5"}));
    // The spies are attached after the internal skins are set, so whatever that caused is not
    // counted.
    QSignalSpy announced(&manager, &TsSkinManager::ActiveSkinChanged);
    QSignalSpy activeChanges(&manager, &TsSkinManager::ActiveChanged);

    QVERIFY(manager.setProperty("SkinName", "Other"));
    QCOMPARE(manager.SkinInfo(), u"3.5");
    QCOMPARE(announced.count(), 1);

    manager.setActive(false);
    QCOMPARE(manager.SkinInfo(), u"N/A");
    QVERIFY(!manager.Skin());
    QCOMPARE(announced.count(), 2);

    // Switching back on loads "Other" again, because the name outlives the inactive period.
    // ActiveSkinChanged fires for the rename and both switches, ActiveChanged for the two switches
    // only.
    manager.setActive(true);
    QCOMPARE(manager.SkinInfo(), u"3.5");
    QCOMPARE(announced.count(), 3);
    QCOMPARE(activeChanges.count(), 2);
}

// Destroying an active manager first emits SwitchingOff with IsSwitchingOff() already true, and
// announces the skin change once Skin() is null and Active() is false. Listeners may still call
// the manager at both moments.
void TestSkinManager::switchesOffWhenDestroyed()
{
    auto manager = std::make_unique<TsSkinManager>();
    manager->SetInternalSkins(internalSkins({"4444"}));
    manager->setSkinName("4444");
    QVERIFY(manager->Skin());

    bool sawSwitchingOff = false;
    bool skinGoneWhenAnnounced = false;
    // The slots run inside manager.reset(), when the unique_ptr already holds null, so they need a
    // plain pointer to the object.
    TsSkinManager *raw = manager.get();
    connect(raw, &TsSkinManager::SwitchingOff, this, [&] { sawSwitchingOff = raw->IsSwitchingOff(); });
    connect(raw, &TsSkinManager::ActiveSkinChanged, this,
            [&] { skinGoneWhenAnnounced = !raw->Skin() && !raw->Active(); });
    manager.reset();
    QVERIFY(sawSwitchingOff);
    QVERIFY(skinGoneWhenAnnounced);
}

// The .moc include that follows is required because a Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSkinManager)
#include "test_skinmanager.moc"
