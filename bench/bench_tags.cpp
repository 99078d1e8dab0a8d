// Encode and decode of a 10,000-object map tree, plain and gzip, with zlib
// alone on the same bytes for comparison.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>

#include "editor/map/MapObjectType.h"
#include "editor/map/Tag.h"
#include "editor/tag/TagContainer.h"
#include "editor/tag/TagList.h"
#include "editor/tag/TagUtils.h"
#include "engine/Log.h"

namespace {

constexpr int kObjects = 10000;

// Records as the map objects write them: a third are blocks with a size.
std::shared_ptr<TagContainer> MapTree() {
  std::mt19937 random(1);
  std::uniform_real_distribution<float> pos(-500, 500), angle(0, 360), size(1, 20);
  auto root = std::make_shared<TagContainer>();
  auto list = std::make_shared<TagList>(TagType::Container);
  for (int i = 0; i < kObjects; ++i) {
    auto r = std::make_shared<TagContainer>();
    bool block = i % 3 == 0;
    r->SetEnum(Tag::Type, block ? MapObjectType::Ground_0 : static_cast<MapObjectType>(2 + i % 4));
    r->SetObjectRef(Tag::ObjectRef, ObjectRef::NewDeterministic(random, ObjectRef::Flags::IsObject));
    // Editor positions sit on a half-cell grid.
    r->SetVector2(Tag::Position, Vec2(std::round(pos(random)) * 0.5f, std::round(pos(random)) * 0.5f));
    r->SetFloat(Tag::Rotation, block ? 0.0f : std::round(angle(random)));
    if (block) r->SetVector2(Tag::SpriteSize, Vec2(std::round(size(random)), 1));
    list->Add(r);
  }
  root->SetTag(Tag::ObjectsList, list);
  return root;
}

const TagContainer& Tree() {
  static auto tree = MapTree();
  return *tree;
}
const std::vector<uint8_t>& Plain() {
  static auto b = TagUtils::ToBytes(Tree(), false);
  return b;
}
const std::vector<uint8_t>& Packed() {
  static auto b = TagUtils::ToBytes(Tree(), true);
  return b;
}
// The bytes the gzip stream holds: the plain blob without its flag byte.
std::vector<uint8_t> Inner() { return std::vector<uint8_t>(Plain().begin() + 1, Plain().end()); }

void BM_EncodePlain(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TagUtils::ToBytes(Tree(), false));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Plain().size()));
  state.counters["bytes"] = static_cast<double>(Plain().size());
}

// Decoding alone; the tree is freed outside the timing (see the next one).
void BM_DecodePlain(benchmark::State& state) {
  for (auto _ : state) {
    auto tree = TagUtils::FromBytes(Plain());
    benchmark::DoNotOptimize(tree.get());
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Plain().size()));
}

void BM_DecodePlainAndFree(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TagUtils::FromBytes(Plain()));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Plain().size()));
}

void BM_EncodeGzip(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TagUtils::ToBytes(Tree(), true));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Plain().size()));
  state.counters["bytes"] = static_cast<double>(Packed().size());
}

void BM_DecodeGzip(benchmark::State& state) {
  for (auto _ : state) {
    auto tree = TagUtils::FromBytes(Packed());
    benchmark::DoNotOptimize(tree.get());
    state.PauseTiming();
    tree.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Plain().size()));
}

// zlib alone: one gzip deflate of the same inner bytes at the same level.
void BM_ZlibDeflateAlone(benchmark::State& state) {
  std::vector<uint8_t> inner = Inner();
  std::vector<uint8_t> out(compressBound(static_cast<uLong>(inner.size())) + 64);
  for (auto _ : state) {
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
    z.next_in = inner.data();
    z.avail_in = static_cast<uInt>(inner.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    deflateEnd(&z);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(inner.size()));
}

// zlib alone: one gzip inflate of the same stream into a ready buffer.
void BM_ZlibInflateAlone(benchmark::State& state) {
  std::vector<uint8_t> gz(Packed().begin() + 1, Packed().end());
  std::vector<uint8_t> out(Plain().size() + 64);
  for (auto _ : state) {
    z_stream z{};
    inflateInit2(&z, 31);
    z.next_in = gz.data();
    z.avail_in = static_cast<uInt>(gz.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    inflate(&z, Z_FINISH);
    inflateEnd(&z);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Plain().size()));
}

}  // namespace

BENCHMARK(BM_EncodePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodePlainAndFree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeGzip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeGzip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDeflateAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflateAlone)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  engine::LogSetQuiet(true);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
