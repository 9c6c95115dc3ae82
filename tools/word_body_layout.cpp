#include "word_body_layout.h"

#include <QGuiApplication>
#include <new>

#include "export/DocxBodyLayout.h"

struct word_body_layout {
  // The program keeps a reference to its argument count.
  int argc = 1;
  char name[16] = "diduduv-convert";
  char *argv[2] = {name, nullptr};
  QGuiApplication application{argc, argv};
  DocxBodyLayout layout{DocxBodyLayout::shownFamily(DocxBodyLayout::defaultFontName()), DOCX_DEFAULT_PAGE};
};

extern "C" __attribute__((visibility("default"))) word_body_layout *word_body_layout_open(
    docx_settings *settings) {
  // The font database needs a graphical program, which needs no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt's remarks on its environment are no output of the converter's.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
  auto *layout = new (std::nothrow) word_body_layout;
  if (!layout) return nullptr;
  const docx_settings measured = layout->layout.settings();
  settings->page = measured.page;
  settings->body_advance = measured.body_advance;
  settings->body_advance_context = measured.body_advance_context;
  settings->probe_picture = measured.probe_picture;
  settings->probe_context = measured.probe_context;
  return layout;
}

extern "C" __attribute__((visibility("default"))) void word_body_layout_close(word_body_layout *layout) {
  delete layout;
}
