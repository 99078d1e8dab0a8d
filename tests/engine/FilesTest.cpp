/*
 * Exercises atomic replacement and keep-aside on real files, each test in its own temporary
 * directory. WriteAtomic reports success by returning a result without a value, so a value means
 * failure.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "engine/Files.h"
#include "support/TempDir.h"

using namespace engine;

TEST(Files, AtomicWriteReplacesWholeFile) {
  testing_support::TempDir dir;
  auto p = dir / "f.txt";
  EXPECT_FALSE(Files::WriteAtomic(p, "one").has_value());
  EXPECT_FALSE(Files::WriteAtomic(p, "two").has_value());
  EXPECT_EQ(*Files::ReadText(p), "two");
  // No temporary file is left behind.
  int n = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) n += e.is_regular_file();
  EXPECT_EQ(n, 1);
}

TEST(Files, FailedWriteKeepsTheOldFile) {
  testing_support::TempDir dir;
  auto p = dir / "f.txt";
  ASSERT_FALSE(Files::WriteAtomic(p, "keep").has_value());
  // A folder where the temporary file should go makes the write fail.
  std::filesystem::create_directory(dir / ("f.txt.tmp-" + std::to_string(::getpid())));
  // The blocking folder carries this process's id, which is part of the temporary name, so a
  // change to that naming must be made here too.
  EXPECT_TRUE(Files::WriteAtomic(p, "lost").has_value());
  EXPECT_EQ(*Files::ReadText(p), "keep");
}

TEST(Files, KeptAsideCopiesNeverOverwriteEachOther) {
  testing_support::TempDir dir;
  auto p = dir / "data.txt";
  // The unnamed stream closes at the end of the statement, so the text is on disk before KeepAside
  // runs.
  std::ofstream(p) << "first";
  auto a = Files::KeepAside(p);
  std::ofstream(p) << "second";
  auto b = Files::KeepAside(p);
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_NE(a, b);
  EXPECT_EQ(*Files::ReadText(a), "first");
  EXPECT_EQ(*Files::ReadText(b), "second");
}
