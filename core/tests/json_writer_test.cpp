// The edge's JSON writer: commas and nesting, escapes, and messages as the page reads them.
#include "edge/json_writer.hpp"

#include <gtest/gtest.h>

#include "support.hpp"

namespace {

using quillora::edge::JsonWriter;
using quillora::testing_support::S;

TEST(JsonWriter, SeparatesMembersAndElementsAtEveryDepth) {
  JsonWriter out;
  out.begin_object().key(u"a").number(1).key(u"b").begin_array();
  // Closing an empty array must still count as an element written, or the object after it would
  // get no comma.
  out.begin_array().end_array().begin_object().end_object().string(u"x").null();
  out.end_array().key(u"c").boolean(false).key(u"d").raw(u"{\"kept\":[1]}").end_object();
  EXPECT_EQ(S(out.take()), R"({"a":1,"b":[[],{},"x",null],"c":false,"d":{"kept":[1]}})");
}

TEST(JsonWriter, EscapesTextsAndWritesNumbersAsJavaScriptDoes) {
  JsonWriter out;
  out.begin_array().string(u"\"\\\n\u0001").string(u"a\xD800").number(2.5).number(1e21).number(-0.000001);
  EXPECT_EQ(S(out.end_array().take()), R"(["\"\\\n\u0001","a\ud800",2.5,1e+21,-0.000001])");
}

TEST(JsonWriter, WritesAMessageWithItsParamsOnlyWhenItHasSome) {
  JsonWriter out;
  out.begin_array();
  out.message({"seo.h1Good", {}});
  // Params are strings, so the count stays quoted. Inside a value only the quotes are escaped and
  // Đ passes through.
  out.message({"seo.h1Many", {{"count", "2"}, {"note", "\"Đ\""}}});
  EXPECT_EQ(S(out.end_array().take()),
            R"([{"code":"seo.h1Good"},{"code":"seo.h1Many","params":{"count":"2","note":"\"Đ\""}}])");
}

}  // namespace
