#pragma once

#include <QDialog>
#include <QPointer>

class BookExportScreen;
class QStackedWidget;
class QWidget;

// The window of a book export (DOCX or EPUB): the options screen first,
// then the export screen that "Export" leads to, with no way back; closing
// either screen closes the window.
class BookExportMenu : public QDialog {
    Q_OBJECT

public:
    BookExportMenu(const QString &title, QWidget *parent = nullptr);

protected:
    void setOptionsScreen(QWidget *screen);
    // Shows the export screen in place of an earlier one.
    void showExportScreen(BookExportScreen *screen);
    QStackedWidget *stack() const { return stack_; }

private:
    QStackedWidget *stack_;
    QPointer<BookExportScreen> export_;
};
