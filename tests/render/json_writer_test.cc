/*
 * Checks JsonWriter, which writes JSON piece by piece, against the nlohmann library. Most tests
 * send values through the writer and build the same value as a Json, then require its two-space
 * dump to match byte for byte. Since the writer passes its text on in chunks, the output is read
 * only after finish.
 */
#include "render/json_writer.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "graph_maker.h"
#include "render/utf8_name.h"

namespace kaltor {
namespace {

using Json = nlohmann::ordered_json;
using testing::StringOutput;

// An output that counts its writes and fails from the one given on.
class CountingOutput : public StringOutput {
 public:
  // 0 means that no write fails; otherwise writes are counted from 1.
  explicit CountingOutput(int failFrom = 0) : failFrom_(failFrom) {}
  void write(std::string_view bytes) override {
    // Counted before the check, so a refused write counts too and a writer that goes on after a
    // failure is noticed.
    ++writes;
    if (failFrom_ > 0 && writes >= failFrom_) {
      failure_ = FsError::kDiskFull;
      return;
    }
    StringOutput::write(bytes);
  }
  FsError failure() const override { return failure_; }
  int writes = 0;

 private:
  int failFrom_;
  FsError failure_ = FsError::kNone;
};

std::string dumped(const Json& value) {
  return value.dump(2, ' ', false);
}

// Every string is written as the two-space dump writes the same text, names converted as
// utf8Name converts them.
TEST(JsonWriterTest, StringsAsADumpEscapesThem) {
  // All 32 control characters, NUL among them, which a std::string holds like any other byte.
  std::string controls;
  for (int c = 0; c < 0x20; ++c) controls.push_back(static_cast<char>(c));
  const std::string cases[] = {
      "MAIN.PRG",        "", "say \"hi\" \\ there/", controls + "\x7f", "a<b>c&d",
      "\xc3\xa9TAT.PRG",  // UTF-8 already
      "\x82TAT.PRG",      // code page 437
      "\xc3\xa9\x82",     // mixed: all code page 437
      "\"\x82\"\t\xff",
  };
  for (const std::string& bytes : cases) {
    StringOutput out;
    JsonWriter json(out, false);
    json.beginArray();
    json.name(bytes);
    // Only valid UTF-8 is given to text; the expected array grows by the same condition, so it has
    // one element or two.
    if (isValidUtf8(bytes)) json.text(bytes);
    json.endArray();
    json.finish();
    Json expected = Json::array({utf8Name(bytes, false)});
    if (isValidUtf8(bytes)) expected.push_back(bytes);
    EXPECT_EQ(out.text, dumped(expected)) << bytes;
  }
}

TEST(JsonWriterTest, ScriptSafeStringsHoldNoMarkupAndReadTheSame) {
  const std::string hostile = "</script><!--&\x82";
  StringOutput out;
  JsonWriter json(out, true);
  json.beginObject();
  json.key("name");
  json.name(hostile);
  json.endObject();
  json.finish();
  EXPECT_EQ(out.text, "{\n  \"name\": \"\\u003c/script\\u003e\\u003c!--\\u0026\xc3\xa9\"\n}");
  EXPECT_EQ(Json::parse(out.text)["name"], utf8Name(hostile, false));
}

TEST(JsonWriterTest, NestingEmptyContainersAndScalarsAsADumpLaysThemOut) {
  StringOutput out;
  JsonWriter json(out, false);
  json.beginObject();
  json.key("empty array");
  json.beginArray();
  json.endArray();
  json.key("empty object");
  json.beginObject();
  json.endObject();
  json.key("lists");
  json.beginArray();
  json.beginArray();
  json.number(0);
  // 18446744073709551615, beyond the range of a signed 64-bit number, must keep all its digits.
  json.number(std::numeric_limits<std::uint64_t>::max());
  json.endArray();
  json.beginArray();
  json.endArray();
  json.beginObject();
  json.key("yes");
  json.boolean(true);
  json.key("no");
  json.boolean(false);
  json.key("none");
  json.null();
  json.endObject();
  json.endArray();
  json.endObject();
  json.finish();
  // Json is the ordered kind, which keeps keys as inserted; the plain one would sort them and the
  // texts would differ. Empty containers are spelled out because bare braces would make a null.
  const Json expected = {{"empty array", Json::array()},
                         {"empty object", Json::object()},
                         {"lists",
                          {{0u, std::numeric_limits<std::uint64_t>::max()},
                           Json::array(),
                           {{"yes", true}, {"no", false}, {"none", nullptr}}}}};
  EXPECT_EQ(out.text, dumped(expected));
}

// A large document goes out a chunk at a time, whole; once the output fails, nothing more
// is sent.
TEST(JsonWriterTest, LargeDocumentsGoOutInChunksUntilTheOutputFails) {
  // About 439,000 bytes once dumped.
  Json expected = Json::array();
  for (std::uint64_t i = 0; i < 50000; ++i) expected.push_back(i);
  for (const int failFrom : {0, 2}) {
    CountingOutput out(failFrom);
    JsonWriter json(out, false);
    json.beginArray();
    for (std::uint64_t i = 0; i < 50000; ++i) json.number(i);
    json.endArray();
    json.finish();
    if (failFrom == 0) {
      // More than two writes here also means that the run failing at the second still had text to
      // send.
      EXPECT_GT(out.writes, 2);
      EXPECT_EQ(out.text, dumped(expected));
    } else {
      // The failing write is the last one attempted, though numbers kept coming after it.
      EXPECT_EQ(out.writes, failFrom);
      EXPECT_TRUE(json.failed());
    }
  }
}

}  // namespace
}  // namespace kaltor
