#pragma once

#include "TestSupport.h"

#include "app/DiduduvAppDelegate.h"

#include <QString>

#include <memory>

class Scene;
class SceneManager;
class TextEditorViewController;

// The whole app on a temporary documents folder, data folder and settings
// file: launched as the program launches, quit as the user quits it, and
// launched again on the same files.
class AppSession {
public:
    AppSession();
    ~AppSession();

    QString documentPath(const QString &name) const;
    TemporaryPreferenceStore &preferences() { return preferences_; }

    // With revealSample, the first launch's sample document opens.
    void launch(bool revealSample);
    void quit();

    Scene *window() const;
    // The editor the window shows; none while it shows the documents.
    TextEditorViewController *editor() const;
    bool waitForEditor(const QString &fileName) const;

    // The screen as the user sees it, saved as NAME.png in the folder the
    // environment variable names, when it is set (under a virtual display
    // for real pixels); the picture must not be blank.
    void screenshot(const char *variable, const QString &name) const;

private:
    TemporaryDataFolder data_;
    TemporaryPreferenceStore preferences_;
    TemporaryDocumentsFolder documents_;
    DiduduvAppDelegate delegate_{QStringLiteral("1")};
    std::unique_ptr<SceneManager> scenes_;
};
