/*
 * Works the page setup form and its dialog as a user would, then checks what reached the PaperInfo
 * passed in. Form and PaperInfo are bound both ways: a changed control writes to the object at
 * once, and a value set on the object shows in the control. Tests therefore build the PaperInfo
 * before the form, so that it also outlives it. Saving is separate from this binding and comes
 * when the dialog is hidden.
 */
#include "TestSupport.h"

#include "export/PageSetupView.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "settings/PreferenceKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

class PageSetupViewTest : public QObject {
    Q_OBJECT

private slots:
    void paperMenuListsEverySize()
    {
        PaperInfo info;
        PageSetupView form(false, info);
        QStringList names;
        for (int i = 0; i < form.paperPicker()->count(); ++i)
            names << form.paperPicker()->itemText(i);
        QCOMPARE(names, (QStringList{"A4", "A5", "B5", "US Letter", "US Legal", "JIS B5"}));
        form.paperPicker()->setCurrentIndex(3);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
        // emits it itself. Index 3 is US Letter in the list above.
        emit form.paperPicker()->activated(3);
        QCOMPARE(info.paperSize(), PaperSize::usLetter);
    }

    void printingLeavesPaperOut()
    {
        PaperInfo info;
        PageSetupView form(true, info);
        QVERIFY(!form.paperPicker());
        // Direct children only, so a group box nested inside a section can't be taken for a
        // section.
        const auto sections = form.findChildren<QGroupBox *>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(sections.first()->title(), QStringLiteral("Page Header"));
    }

    void pageNumbersToggleKeepsAlignment()
    {
        PaperInfo info;
        // The alignment is stored even while the type is none; that is what lets the switch bring
        // back Right later.
        info.setFooter({PageAccessoryType::none, PageNumbersAlignment::right, "kept"});
        PageSetupView form(false, info);
        // isVisible is true only when every ancestor is shown too, so without this the check after
        // switching on would fail.
        form.show();
        QVERIFY(!form.footerAlignment()->isVisible());
        form.footerNumbers()->setChecked(true);
        QCOMPARE(info.footer(), (PageAccessory{PageAccessoryType::pageNumber, PageNumbersAlignment::right, "kept"}));
        QVERIFY(form.footerAlignment()->isVisible());
        QCOMPARE(form.footerAlignment()->currentText(), QStringLiteral("Right"));
        // The current index is not moved here, so the form has to take the choice from the
        // signal's argument; 1 is center.
        emit form.footerAlignment()->activated(1);
        QCOMPARE(info.footer().alignment, PageNumbersAlignment::center);
        form.footerNumbers()->setChecked(false);
        QCOMPARE(info.footer().type, PageAccessoryType::none);
        QCOMPARE(info.footer().alignment, PageNumbersAlignment::center);
        QVERIFY(!form.footerAlignment()->isVisible());
        QCOMPARE(info.header(), PageAccessory::empty());
    }

    void marginsStepInQuarterInches()
    {
        PaperInfo info;
        PageSetupView form(false, info);
        // The form is never shown in this test, so this asks whether the group would be visible if
        // it were.
        QVERIFY(!form.marginsGroup()->isVisibleTo(&form));
        form.marginsDisclosure()->setChecked(true);
        QVERIFY(form.marginsGroup()->isVisibleTo(&form));
        QDoubleSpinBox *top = form.marginStepper(0);
        top->stepUp();
        QCOMPARE(info.margins().top, 1.25);
        // From 1.25, five steps of 0.25 would give 2.5, but the stepper stops at 1.5.
        for (int i = 0; i < 5; ++i)
            top->stepUp();
        QCOMPARE(info.margins().top, 1.5);
        // Ten steps down from 1.5 would give -1.0; the range ends at 0.
        for (int i = 0; i < 10; ++i)
            top->stepDown();
        QCOMPARE(info.margins().top, 0.0);
        QCOMPARE(info.margins().bottom, 1.0);

        // A value set outside the range is shown as it is.
        info.setMargins({3, 1, 1, 1});
        // QDoubleSpinBox clamps to its maximum, so showing 3 means the range grew past 1.5.
        QCOMPARE(top->value(), 3.0);

        info.setHeader({PageAccessoryType::pageNumber, PageNumbersAlignment::left, {}});
        info.setPaperSize(PaperSize::A5);
        // The button is looked up by object name. It resets the margins alone: the A5 paper and
        // the header set just before must survive.
        form.findChild<QPushButton *>("restoreDefaults")->click();
        QCOMPARE(info.margins(), Margins::defaultMargins());
        QCOMPARE(info.paperSize(), PaperSize::A5);
        QCOMPARE(info.header().type, PageAccessoryType::pageNumber);
    }

    // Hiding the form announces the setup and saves it, changed or not.
    void hidingAnnouncesAndSaves()
    {
        TemporaryPreferenceStore preferences;
        PaperInfo info;
        int posts = 0;
        QObject context;
        NotificationCenter::defaultCenter().addObserver(
            QLatin1String(NotificationName::pageOptionsUpdated), &context, [&](const Notification &) {
                // Announced before it is saved.
                QVERIFY(!UserDefaults::standard().dataForKey(UserDefaults::Key::paperOptions));
                // A failed QVERIFY returns from the lambda before this line, so a wrong order also
                // shows as a missing post.
                ++posts;
            });
        PDFPageOptionsView dialog(false, nullptr, info);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Page Setup"));
        dialog.show();
        dialog.form()->marginsDisclosure()->setChecked(true);
        dialog.form()->footerNumbers()->setChecked(true);
        dialog.adjustSize();
        // For a look at the screen: DIDUDUV_SCREENSHOTS=folder.
        if (const QString folder = qEnvironmentVariable("DIDUDUV_SCREENSHOTS"); !folder.isEmpty())
            dialog.grab().save(folder + QStringLiteral("/page-setup.png"));
        // Accepting hides the dialog, and that must announce exactly once.
        dialog.accept();
        QCOMPARE(posts, 1);
        // A second PaperInfo reads the store, so these values can't come from the one the form
        // edited.
        PaperInfo stored;
        stored.load();
        QVERIFY(UserDefaults::standard().dataForKey(UserDefaults::Key::paperOptions));
        QCOMPARE(stored.margins(), Margins::defaultMargins());
        QCOMPARE(stored.footer().type, PageAccessoryType::pageNumber);
    }

    // Opened, the form has the keyboard at its first control, which shows
    // it before any Tab; in printing mode that is the header's switch.
    void opensWithTheKeyboardShownOnItsFirstControl_data()
    {
        QTest::addColumn<bool>("printing");
        QTest::newRow("page setup") << false;
        QTest::newRow("printing") << true;
    }

    void opensWithTheKeyboardShownOnItsFirstControl()
    {
        QFETCH(bool, printing);
        TemporaryPreferenceStore preferences;
        PaperInfo info;
        QWidget over;
        over.show();
        over.activateWindow();
        // focusWidget stays null while no window of the application is active.
        QVERIFY(QTest::qWaitForWindowActive(&over));
        // The parent is declared after info, so it goes first and takes along a dialog still alive
        // if a check returns early.
        auto *dialog = new PDFPageOptionsView(printing, &over, info);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        QWidget *first = printing ? static_cast<QWidget *>(dialog->form()->headerNumbers())
                                  : static_cast<QWidget *>(dialog->form()->paperPicker());
        // Activation arrives through the event loop after open returns, hence the retrying
        // compare.
        QTRY_COMPARE(QApplication::focusWidget(), first);
        QVERIFY(settle());
        takeScreenshot(printing ? QStringLiteral("print-page-setup-opened") : QStringLiteral("page-setup-opened"));
        // The same control is grabbed with and without focus; equal images would mean the focus is
        // not drawn.
        const QImage shown = first->grab().toImage();
        first->clearFocus();
        QCoreApplication::processEvents();
        QVERIFY2(first->grab().toImage() != shown, "no mark of the keyboard on the first control");
        dialog->close();
    }
};

QTEST_MAIN(PageSetupViewTest)
#include "PageSetupViewTest.moc"
