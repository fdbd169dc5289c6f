/*
 * Times a help system at three depths: loading a container, expanding the markup of one synthetic
 * page in memory, and showing a real page in its window. The first and last read the built English
 * container, while the middle one adds its entries by hand and needs no file. Each builds its own
 * Help and keeps that setup out of the timed loop.
 */
#include <benchmark/benchmark.h>

#include <QtCore/QString>

#include "Ze4/help/Help.h"
#include "Ze4/help/HelpBrowser.h"
#include "Ze4/help/WHelp.h"
#include "Ze4/obj/Object.h"
#include "bench/DeskBenchKit.h"

namespace {

class NoAnswers : public Object {};

// A page of about 32 KB with 300 tokens and 20 popups: conditions, keys,
// texts by id, related topics and popups spread over ordinary text.
QByteArray LargePage() {
  QString page = "<html><head><title>Large</title></head><body><h1>Large</h1>\n";
  const QString filler = "<p>Put the pieces together on the board, one edge after the other, and keep the sky "
                         "for last when it has no detail at all.</p>\n";
  // Each round writes ten filler paragraphs around one set of markup, and i keeps the text ids
  // ($300 to $319) and the popup words (word0 to word19) distinct.
  for (int i = 0; i < 20; ++i) {
    page += filler + filler;
    page += "@ifmac{Mac words}@else{other words} $RCLICK a piece, then @K(ctrl+shift+F5) or @K(l_arrow).\n";
    page += "@ifpc{PC words} $345 and $Click; @ifDef_Name{defined} @I(12) ${RELATED:a.htm,b.htm}\n";
    page += "<a href='a.htm'>a</a> @ifNoWeb{offline} $" + QString::number(300 + i) + " @if0{note}\n";
    page += "<popup display='word" + QString::number(i) + "'>What the word means, at some length.</popup>\n";
    page += filler + filler + filler + filler + filler + filler + filler + filler;
  }
  page += "</body></html>\n";
  return page.toUtf8();
}

}  // namespace

// Loading the game's English container as the start-up does.
static void BM_HelpLoad(benchmark::State& state) {
  // Declared before help, which holds a pointer to it, so it is destroyed after help.
  NoAnswers answers;
  Help help(String(QString(ZE4_BUILT_HELP).replace("DE5en.hl", "DE5***.hl")), "en", &answers);
  for (auto _ : state) {
    help.Load();
    benchmark::DoNotOptimize(help.EntryCount());
  }
  // Checked once after the loop, which keeps the test out of the timing; an empty container would
  // otherwise pass as a very fast load.
  if (help.EntryCount() == 0) state.SkipWithError("the container did not load");
}
BENCHMARK(BM_HelpLoad)->Unit(benchmark::kMillisecond);

// Argument 19 matches the page's last popup, word19, counting from zero; -1 lies outside that
// range.
static void BM_ExpandMarkup(benchmark::State& state) {
  NoAnswers answers;
  Help help(String("/nowhere/DE5***.hl"), "en", &answers);
  // These are the two pages that the links and the RELATED token of LargePage name.
  for (const char* name : {"a.htm", "b.htm"}) {
    auto* entry = new HelpEntry;
    entry->name = name;
    entry->title = "Title";
    help.entries.Add(entry);
  }
  const QByteArray page = LargePage();
  for (auto _ : state) {
    // Made anew in each iteration so that raw markup is expanded, not the previous result; this
    // copy is part of the measured time.
    ByteArray bytes(page);
    help.ExpandMarkup(bytes, HelpParms().SetPage("large.htm").SetPopup(int(state.range(0))));
    benchmark::DoNotOptimize(bytes.size());
  }
  state.counters["page_bytes"] = page.size();
}
BENCHMARK(BM_ExpandMarkup)->Arg(-1)->Arg(19)->Unit(benchmark::kMillisecond);

// The largest page of the game's English container opened in the help
// window, from the request to the page laid out with its pictures, painted
// once. Needs the desk application: run it alone
// (--benchmark_filter=HelpShowTopic).
static void BM_HelpShowTopic(benchmark::State& state) {
  if (!benchkit::OnlyScene<benchkit::DeskScene>(state, "HelpShowTopic")) return;
  NoAnswers answers;
  Help help(String(QString(ZE4_BUILT_HELP).replace("DE5en.hl", "DE5***.hl")), "en", &answers);
  help.Load();
  int largest = -1;
  // The test for largest < 0 comes first, so EntryAt is never asked for -1; among pages of equal
  // size the first stays.
  for (int i = 0; i < help.EntryCount(); ++i)
    if (Help::IsResourceOfType(help.EntryAt(i).name, Help::ResourcePage) &&
        (largest < 0 || help.EntryAt(i).size > help.EntryAt(largest).size))
      largest = i;
  if (largest < 0) {
    state.SkipWithError("the container did not load");
    return;
  }
  const String topic = help.EntryAt(largest).name;
  // Opened once before timing, so that help.window is set when read below and creating the window
  // is not measured.
  help.Show(topic, nullptr);
  WHelp* window = help.window;
  for (auto _ : state) {
    window->ShowTopic(topic);
    HelpBrowser* browser = window->Browser();
    // Asking for the document's size forces its layout to finish, and grab paints at once instead
    // of waiting for the event loop.
    benchmark::DoNotOptimize(browser->document()->size());
    benchmark::DoNotOptimize(browser->viewport()->grab().size());
  }
  state.counters["page_bytes"] = help.EntryAt(largest).size;
}
BENCHMARK(BM_HelpShowTopic)->Unit(benchmark::kMillisecond);
