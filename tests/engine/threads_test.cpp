// Engines on several threads: a parse made on a worker and freed on another
// thread (the editor's worker parses, its GUI thread drops them), and
// engines parsing and exporting at the same time. Run under the thread
// sanitizer preset, these also check the token store's cross-thread frees.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine.h"
#include "export.h"

namespace {

std::string sample(int copies) {
  std::string text = "Title: Threads\n\n";
  for (int i = 0; i < copies; ++i) {
    text += "# Heading " + std::to_string(i) +
            "\n\nSome *emphasis*, **strong** and `code` with a [link](http://x.org)"
            " and a note[^n" +
            std::to_string(i) +
            "].\n\n- item\n- [ ] task\n  1. nested\n\n> quote\n\n"
            "| a | b |\n|---|---|\n| 1 | 2 |\n\n```c\nint x;\n```\n\n[^n" +
            std::to_string(i) + "]: The note.\n\n";
  }
  return text;
}

md_engine *parse(const std::string &text, uint64_t extensions) {
  md_engine *e = engine_create_with_text(text.c_str(), extensions);
  e->root = engine_parse(e, ENGINE_WHOLE_SOURCE);
  return e;
}

std::string export_html(md_engine *e) {
  DString *out = dstring_new("");
  engine_export(out, e, FORMAT_HTML);
  std::string html(out->buffer, out->length);
  dstring_free(out, true);
  return html;
}

}  // namespace

TEST(EngineThreads, ParseOnWorkerFreeOnAnotherThread) {
  const std::string text = sample(200);
  for (int round = 0; round < 20; ++round) {
    md_engine *parsed = nullptr;
    std::thread worker([&] { parsed = parse(text, ext::highlighter_set); });
    worker.join();
    ASSERT_NE(parsed, nullptr);
    ASSERT_NE(parsed->root, nullptr);
    // Meanwhile this thread parses too, so both threads' token stores are live.
    md_engine *local = parse(text, ext::highlighter_set);
    engine_free(parsed, true);
    engine_free(local, true);
  }
}

TEST(EngineThreads, ParsingAgainOnAnotherThreadMakesTheOldTreesTokensAnew) {
  // A parse frees the engine's previous tree first and makes its tokens
  // from that memory: here memory of the worker's slabs, on this thread.
  const std::string text = sample(100);
  md_engine *reference = parse(text, ext::preview_body_set);
  const std::string expected = export_html(reference);
  engine_free(reference, true);
  for (int round = 0; round < 10; ++round) {
    md_engine *e = nullptr;
    std::thread worker([&] { e = parse(text, ext::preview_body_set); });
    worker.join();
    ASSERT_NE(e, nullptr);
    e->root = engine_parse(e, ENGINE_WHOLE_SOURCE);
    EXPECT_EQ(export_html(e), expected);
    engine_free(e, true);
  }
}

TEST(EngineThreads, WorkerFreesWhatAnotherThreadParsedWhileParsingItself) {
  const std::string text = sample(50);
  std::vector<md_engine *> parsed;
  for (int i = 0; i < 16; ++i) parsed.push_back(parse(text, ext::outline_menu_set));
  std::thread worker([&] {
    for (md_engine *e : parsed) {
      md_engine *mine = parse(text, ext::outline_menu_set);
      engine_free(e, true);
      engine_free(mine, true);
    }
  });
  worker.join();
}

TEST(EngineThreads, TwoEnginesParseAndExportAtOnce) {
  const std::string text = sample(100);
  md_engine *reference = parse(text, ext::preview_body_set);
  const std::string expected = export_html(reference);
  engine_free(reference, true);

  std::string results[2];
  std::thread threads[2];
  for (int t = 0; t < 2; ++t)
    threads[t] = std::thread([&, t] {
      for (int round = 0; round < 10; ++round) {
        md_engine *e = parse(text, ext::preview_body_set);
        results[t] = export_html(e);
        engine_free(e, true);
        if (results[t] != expected) return;
      }
    });
  for (auto &thread : threads) thread.join();
  EXPECT_EQ(results[0], expected);
  EXPECT_EQ(results[1], expected);
}

TEST(EngineThreads, GivingBackTokenMemoryLeavesLiveTreesWhole) {
  // The editor keeps no tree between its parses and gives back the memory
  // its thread would keep; a tree still alive then (here one freed later, on
  // a worker) keeps its tokens, and the memory goes when they do.
  const std::string text = sample(100);
  md_engine *reference = parse(text, ext::preview_body_set);
  const std::string expected = export_html(reference);
  engine_free(reference, true);
  engine_release_token_memory();
  engine_release_token_memory();  // nothing kept: nothing to do

  md_engine *alive = parse(text, ext::preview_body_set);
  engine_release_token_memory();
  md_engine *next = parse(text, ext::preview_body_set);  // from new memory
  EXPECT_EQ(export_html(alive), expected);
  std::thread worker([&] {
    engine_free(alive, true);
    engine_release_token_memory();  // the worker carved nothing
  });
  worker.join();
  EXPECT_EQ(export_html(next), expected);
  engine_free(next, true);
  engine_release_token_memory();
}

TEST(EngineThreads, KeptSlabServesTheNextParsesWithoutTouchingLiveTrees) {
  // Each thread keeps the slab its last parse emptied, partly given back, for
  // the next: parses of every size in turn, each while the tree before it is
  // still alive, some of those freed on another thread, must all read the
  // same as a parse made alone.
  // Short texts take small pages, kept between parses; the long ones fresh
  // huge pages.
  const std::vector<std::string> texts = {sample(1), sample(200), sample(400), sample(3), sample(100)};
  std::vector<std::string> expected;
  for (const std::string &text : texts) {
    md_engine *e = parse(text, ext::preview_body_set);
    expected.push_back(export_html(e));
    engine_free(e, true);
    engine_release_token_memory();
  }

  constexpr int threadCount = 3;
  std::vector<std::pair<md_engine *, size_t>> handedOn[threadCount];
  bool same[threadCount] = {};
  std::thread threads[threadCount];
  for (int t = 0; t < threadCount; ++t)
    threads[t] = std::thread([&, t] {
      bool all = true;
      md_engine *previous = nullptr;
      size_t previousText = 0;
      for (int round = 0; round < 4; ++round)
        for (size_t i = 0; i < texts.size(); ++i) {
          const size_t which = (i + t + round) % texts.size();
          md_engine *e = parse(texts[which], ext::preview_body_set);
          if (i % 2) {
            handedOn[t].push_back({e, which});  // read and freed below, once its thread is gone
            e = nullptr;
          }
          if (previous) {  // read (an export uses its tree up) after the next parse
            all = all && export_html(previous) == expected[previousText];
            engine_free(previous, true);
          }
          engine_release_token_memory();
          previous = e;
          previousText = which;
        }
      if (previous) {
        all = all && export_html(previous) == expected[previousText];
        engine_free(previous, true);
      }
      engine_release_token_memory();
      same[t] = all;
    });
  for (auto &thread : threads) thread.join();

  // Trees made on threads that are gone, read and freed here while this
  // thread parses.
  for (int t = 0; t < threadCount; ++t) {
    EXPECT_TRUE(same[t]) << "thread " << t;
    for (auto [e, which] : handedOn[t]) {
      md_engine *mine = parse(texts[2], ext::preview_body_set);
      EXPECT_EQ(export_html(e), expected[which]);
      EXPECT_EQ(export_html(mine), expected[2]);
      engine_free(e, true);
      engine_free(mine, true);
      engine_release_token_memory();
    }
  }
}

