#pragma once

#include "ManualClock.h"
#include "TestSupport.h"

#include "editor/PreviewPresenter.h"
#include "editor/TextEditorViewController.h"
#include "textview/TextView.h"

#include <QByteArray>
#include <QLineEdit>
#include <QMainWindow>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// What the editor hands its preview.
class RecordingPreview : public PreviewPresenter {
public:
    QStringList sourceTexts;
    int refreshes = 0;
    int staleMarks = 0;
    int filesRemoved = 0;
    bool shown = false;

    void refreshWithSourceText(const TextPieces &text) override
    {
        sourceTexts << text.joined();
        ++refreshes;
    }
    void markStale() override { ++staleMarks; }
    void removePreviewFileIfExists() override { ++filesRemoved; }
    void present(QWidget *, const TextPieces &text) override
    {
        sourceTexts << text.joined();
        ++refreshes;
        shown = true;
    }
    bool isShown() const override { return shown; }
};

// An editor screen over one document of a temporary folder, shown in its
// window (alone, or in a main window with the app's menus and their keys),
// with its timers on a clock the test moves by hand, a preview that records
// what it is given and the app's conflict screen.
class Editor {
public:
    enum class Window { bare, withMenus };

    explicit Editor(TemporaryDataFolder::Versions versions = TemporaryDataFolder::Versions::off,
                    Window window = Window::bare);
    explicit Editor(Window window) : Editor(TemporaryDataFolder::Versions::off, window) {}
    ~Editor();

    QString path(const QString &name) const { return folder_.filePath(name); }
    TextView *text() const { return view->textView(); }
    QLineEdit *titleField() const;

    // Opens the file written with the bytes in a new editor screen.
    bool open(const QString &name, const QByteArray &bytes);
    // The text view takes the keyboard (editing begins).
    void edit();
    void setText(const QString &content, int caret);
    bool waitForFile(const QByteArray &bytes) const;
    // The notice shown last.
    QString notice() const;

    ManualClock clock;
    RecordingPreview *preview = nullptr;
    std::unique_ptr<TextEditorViewController> view;
    // The window with the menus, in Window::withMenus.
    std::unique_ptr<QMainWindow> mainWindow;

private:
    Window window_;
    TemporaryPreferenceStore preferences_;
    TemporaryDataFolder data_;
    QTemporaryDir folder_;
};
