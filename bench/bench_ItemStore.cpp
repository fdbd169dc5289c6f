#include <benchmark/benchmark.h>

#include <QtCore/QTemporaryDir>
#include <memory>

#include "bench/BenchKit.h"
#include "gallery/itemdb/Database.h"
#include "gallery/itemdb/InfoD.h"

namespace {

constexpr int kItems = 10000;
constexpr int kCategories = 20;
constexpr int kShelves = 5;

// A store on a file with the labels of a catalogue: "@Shelf" and 20
// categories.
struct StoreFile {
  StoreFile() {
    app = benchkit::MakeApp();
    DBParms parms;
    parms.SetFileName(dir.filePath("database."));
    store = std::make_unique<InfoD>(parms);
    ok = parms.error.Check();
    for (int i = 0; i <= kCategories && ok; ++i) {
      IDLabel label;
      label.uidUser = 0;
      label.name = i == 0 ? String("@Shelf") : "Category " + String::FromInt(i);
      label.type = i == 0 ? "@S" : "C1";
      ok = label.Insert().Check();
    }
  }
  // kItems items in one transaction, each on one of kShelves shelves and in
  // two categories, every fifth a child of the item before it.
  bool Fill() {
    Error begun;
    DBTransaction guard(store->MainDatabase(), begun);
    bool all = begun.Check();
    for (int i = 0; i < kItems && all; ++i) {
      IDItem item;
      item.type = "pz";
      item.guid = "guid-" + String::FromInt(i);
      item.title = "Puzzle " + String::FromInt(i);
      item.path = ":r:shelf/Puzzle " + String::FromInt(i) + ".Kwzl5";
      const auto prop = [&](const String& label, const String& value) {
        IDProp* p = new IDProp;
        p->uidUser = 0;
        p->labelName = label;
        p->value = value;
        item.props.Add(p);
      };
      prop("@Shelf", String::FromInt(i % kShelves));
      prop("Category " + String::FromInt(1 + i % kCategories), "1");
      prop("Category " + String::FromInt(1 + (i * 7 + 3) % kCategories), "1");
      if (i % 5 == 0 && i > 0) {
        IDRelation* r = new IDRelation;
        r->uid1 = -1;
        r->relation = "c";
        r->uid2 = i;
        item.relations.Add(r);
      }
      all = item.Save().Check();
    }
    return guard.Commit().Check() && all;
  }
  std::unique_ptr<QGuiApplication> app;
  QTemporaryDir dir;
  std::unique_ptr<InfoD> store;
  bool ok = false;
};

// kItems full item saves (three properties each, a relation for every
// fifth) in one transaction into a fresh file.
void BM_ItemStoreSave(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto file = std::make_unique<StoreFile>();
    state.ResumeTiming();
    if (!file->ok || !file->Fill()) {
      state.SkipWithError("a save failed");
      return;
    }
    state.PauseTiming();
    file.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ItemStoreSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// The 2,000 items of one shelf by its label and value, from those kItems.
void BM_ItemStoreGetItemsByLabel(benchmark::State& state) {
  StoreFile file;
  if (!file.ok || !file.Fill()) {
    state.SkipWithError("the fill failed");
    return;
  }
  for (auto _ : state) {
    arrIDItem items;
    file.store->GetItemsByLabel(items, "@Shelf", "3");
    if (items.Count() != kItems / kShelves) {
      state.SkipWithError("not the shelf's items");
      return;
    }
    benchmark::DoNotOptimize(items.Count());
  }
}
BENCHMARK(BM_ItemStoreGetItemsByLabel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10)->Repetitions(5);

}  // namespace
