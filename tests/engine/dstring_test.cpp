/*
 * Checks the growable string through its public calls and by reading its buffer, length and
 * capacity directly. Each test builds a string, changes it, compares the bytes with an
 * independently built expected text, then releases it. Length leaves out the closing NUL while
 * capacity has to cover it, so most boundary cases sit one byte either side of a full buffer.
 * Releasing with true ends the buffer too, while false hands it over to be freed separately.
 */
#include "dstring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

TEST(DString, NewStringCapacityIsThePowerOfTwoAboveTheText) {
  struct {
    size_t length;
    // The NUL counts towards capacity: 1023 bytes plus one fill 1024 exactly, while 1024 bytes
    // need 1025 and so move up to 2048.
    uint64_t capacity;
  } cases[] = {{0, 1024}, {1, 1024}, {1023, 1024}, {1024, 2048}, {2047, 2048}, {5000, 8192}};
  for (auto c : cases) {
    std::string text(c.length, 'x');
    DString *s = dstring_new(text.c_str());
    EXPECT_EQ(s->capacity, c.capacity) << c.length;
    EXPECT_EQ(s->length, c.length);
    EXPECT_EQ(s->buffer[s->length], '\0');
    dstring_free(s, true);
  }
  DString *absent = dstring_new(nullptr);
  EXPECT_EQ(absent->capacity, 1024u);
  EXPECT_EQ(absent->length, 0u);
  dstring_free(absent, true);
}

TEST(DString, AStringWithRoomIsEmptyAndTakesBytesInPlace) {
  DString *s = dstring_with_capacity(6);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->capacity, 6u);
  EXPECT_EQ(s->length, 0u);
  EXPECT_EQ(s->buffer[0], '\0');
  // The sixth byte copied is the literal's NUL, which exactly fills the capacity. Writing to the
  // buffer directly leaves length untouched, so it must be set before the append, which continues
  // from there.
  memcpy(s->buffer, "bytes", 6);
  s->length = 5;
  dstring_append(s, " more");  // grows as any string
  EXPECT_STREQ(s->buffer, "bytes more");
  dstring_free(s, true);
  DString *none = dstring_with_capacity(0);  // still room for the NUL
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->buffer[0], '\0');
  dstring_free(none, true);
}

TEST(DString, GrowthDoublesUpToOneHundredMebibytesThenStepsLinearly) {
  struct {
    uint64_t capacity, needed, grown;
  } cases[] = {
      {1024, 1024, 1024},
      {1024, 1025, 2048},
      {1024, 5000, 8192},
      {52428800, 104857601, 209715200},
      {104857600, 104857601, 209715200},  // exactly 100 MiB still doubles
      {209715200, 209715201, 314572800},
      {209715200, 419430401, 524288000},
  };
  for (auto c : cases) EXPECT_EQ(dstring_grown_capacity(c.capacity, c.needed), c.grown) << c.capacity;
}

TEST(DString, AppendingOneByteGrowsOnlyWhenTheTerminatorNoLongerFits) {
  // Appending grows a byte sooner than creation does: 1022 held, one added and the NUL total 1024,
  // yet 2048 is expected, whereas a new 1023-byte string stays at 1024.
  for (auto [held, capacity] : {std::pair{1021, 1024}, std::pair{1022, 2048}}) {
    DString *s = dstring_new(std::string(held, 'a').c_str());
    dstring_append_char(s, 'b');
    EXPECT_EQ(s->capacity, static_cast<uint64_t>(capacity)) << held;
    EXPECT_EQ(s->length, static_cast<uint64_t>(held + 1));
    EXPECT_EQ(s->buffer[s->length], '\0');
    dstring_free(s, true);
  }
}

TEST(DString, AppendRules) {
  DString *s = dstring_new("ab");
  dstring_append_char(s, '\0');
  EXPECT_EQ(s->length, 2u);
  dstring_append(s, "");
  dstring_append(s, nullptr);
  EXPECT_EQ(s->length, 2u);
  // An explicit count copies embedded NULs, so length rises from 2 to 5.
  dstring_append_bytes(s, "c\0d", 3);
  EXPECT_EQ(s->length, 5u);
  EXPECT_EQ(std::string(s->buffer, s->length), std::string("abc\0d", 5));
  // The largest size_t means "up to the first NUL": only "ef" is added, giving 7, and the "g" is
  // left out.
  dstring_append_bytes(s, "ef\0g", static_cast<size_t>(-1));
  EXPECT_EQ(std::string(s->buffer, s->length), std::string("abc\0def", 7));
  dstring_append_bytes(s, "zz", 0);
  dstring_append_bytes(s, nullptr, 4);
  EXPECT_EQ(s->length, 7u);
  dstring_append_printf(s, "%s", "");
  EXPECT_EQ(s->length, 7u);
  dstring_append_printf(s, "<%d:%lu>", -3, 12ul);
  EXPECT_EQ(std::string(s->buffer + 7), "<-3:12>");
  EXPECT_EQ(s->buffer[s->length], '\0');
  dstring_free(s, true);

  // Absent strings are ignored.
  dstring_append(nullptr, "x");
  dstring_append_char(nullptr, 'x');
  dstring_append_printf(nullptr, "%d", 1);
  dstring_free(nullptr, true);
}

TEST(DString, LongAppendsKeepTheTextIntact) {
  DString *s = dstring_new(nullptr);
  std::string expected;
  for (int i = 0; i < 3000; ++i) {
    dstring_append_printf(s, "%d,", i);
    expected += std::to_string(i) + ",";
  }
  EXPECT_EQ(std::string(s->buffer, s->length), expected);
  // The numbers take 10890 digits and 3000 commas, 13890 bytes in all, so doubling from 1024 stops
  // at 16384.
  EXPECT_EQ(s->capacity, 16384u);
  // The pointer is read first because the string itself can't be used after the release.
  char *taken = s->buffer;
  dstring_free(s, false);  // the caller keeps the buffer
  EXPECT_EQ(std::string(taken), expected);
  free(taken);
}

// A long text (held in huge pages from 2 MiB on) keeps every byte across
// its growth, in place or appended, and its buffer is the caller's to free.
TEST(DString, TextsPastTwoMebibytesKeepTheirBytes) {
  std::string expected;
  for (int i = 0; expected.size() < 5 * 1024 * 1024; ++i) expected += std::to_string(i) + ",";
  DString *appended = dstring_new(nullptr);
  for (size_t at = 0; at < expected.size(); at += 1000)
    dstring_put(appended, expected.data() + at, std::min<size_t>(1000, expected.size() - at));
  EXPECT_EQ(appended->capacity, 8u * 1024 * 1024);
  // Room for exactly the text and its NUL, so appending "end" has to grow the large buffer and
  // carry its bytes over.
  DString *in_place = dstring_with_capacity(expected.size() + 1);
  memcpy(in_place->buffer, expected.data(), expected.size());
  in_place->length = expected.size();
  in_place->buffer[in_place->length] = '\0';
  dstring_append(in_place, "end");
  for (DString *s : {appended, in_place}) {
    EXPECT_EQ(std::string(s->buffer, expected.size()), expected);
    EXPECT_EQ(s->buffer[s->length], '\0');
    char *taken = s->buffer;
    dstring_free(s, false);
    free(taken);
  }
}

}  // namespace

namespace {

TEST(DString, PutAndIntegersAppendExactly) {
  DString *s = dstring_new(nullptr);
  std::string expected;
  // Every short length and one that crosses the capacity.
  const std::string text(3000, 'a');
  for (size_t n = 0; n <= 20; ++n) {
    std::string piece;
    // The starting letter shifts with the length, so bytes missed or copied out of order show up
    // in the comparison.
    for (size_t i = 0; i < n; ++i) piece += static_cast<char>('a' + (i + n) % 26);
    dstring_put(s, piece.data(), piece.size());
    expected += piece;
  }
  dstring_put(s, text.data(), text.size());
  expected += text;
  // The last value is the smallest 64-bit long, written as a subtraction because its magnitude
  // doesn't fit a long; for the same reason it can't be converted by simply negating it.
  for (long value : {0L, 7L, -5L, 1234567L, -9223372036854775807L - 1}) {
    dstring_append_int(s, value);
    expected += std::to_string(value);
  }
  EXPECT_EQ(std::string(s->buffer, s->length), expected);
  EXPECT_EQ(s->buffer[s->length], '\0');
  dstring_free(s, true);
}

}  // namespace
