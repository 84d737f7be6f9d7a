// The program's own Vietnamese dictionary: every word also in its other accepted
// spelling, as the engine's keyword matching takes them, and nothing more.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/host_messages.hpp"
#include "bridge/protocol.hpp"
#include "case_name.hpp"
#include "spell/dictionary_spellings.hpp"
#include "spell/spell_checking.hpp"

namespace fs = std::filesystem;
using quillora::host::spell::data_dirs_with;
using quillora::host::spell::other_spellings;
using quillora::host::spell::with_other_spellings;

namespace {

struct SpellingCase {
  const char* name;
  const char* word;
  std::vector<std::string> others;
};

class OtherSpellings : public testing::TestWithParam<SpellingCase> {};

TEST_P(OtherSpellings, AreTheEnginesAcceptedSpellingsOfTheWord) {
  EXPECT_EQ(other_spellings(GetParam().word), GetParam().others);
}

INSTANTIATE_TEST_SUITE_P(Words, OtherSpellings,
                         testing::Values(
                             // The tone on either vowel of "oa", "oe", "uy" closing the syllable.
                             SpellingCase{"newPlacementOa", "hoà", {"hòa"}},
                             SpellingCase{"oldPlacementOa", "hòa", {"hoà"}}, SpellingCase{"dotBelowOa", "hoạ", {"họa"}},
                             SpellingCase{"oe", "khoẻ", {"khỏe"}}, SpellingCase{"uy", "thuỷ", {"thủy"}},
                             SpellingCase{"capitalKept", "Thuỷ", {"Thủy"}}, SpellingCase{"allCapitals", "HOÀ", {"HÒA"}},
                             // "i" or "y" as the whole vowel after h, k, l, m, s, t, qu.
                             SpellingCase{"iToY", "kĩ", {"kỹ"}}, SpellingCase{"yToI", "lý", {"lí"}},
                             SpellingCase{"hy", "hy", {"hi"}}, SpellingCase{"quy", "quy", {"qui"}},
                             SpellingCase{"quyWithTone", "quý", {"quí"}},
                             // Nothing else moves: a vowel pair followed by a consonant, "uy" after "q",
                             // another initial, a syllable without two spellings, a toneless pair.
                             SpellingCase{"closedSyllable", "toán", {}}, SpellingCase{"quyNotAPair", "quỳ", {"quì"}},
                             SpellingCase{"otherInitial", "tuy", {}}, SpellingCase{"noSpellings", "nước", {}},
                             SpellingCase{"toneless", "hoa", {}}, SpellingCase{"english", "spelling", {}}),
                         CaseName{});

TEST(DictionaryWithOtherSpellings, AddsEachEntrysOthersWithItsFlagsOnceAndCountsThem) {
  const std::string dic = "5\nhoà\nkĩ/AB\nkỹ/AB\nnước\nThuỷ/C\n";
  EXPECT_EQ(with_other_spellings(dic), "7\nhoà\nkĩ/AB\nkỹ/AB\nnước\nThuỷ/C\nhòa\nThủy/C\n");
}

TEST(DictionaryWithOtherSpellings, ReadsWindowsLineEndsAndAMissingLastLineEnd) {
  EXPECT_EQ(with_other_spellings("2\r\nhoà\r\nnước"), "3\nhoà\nnước\nhòa\n");
}

TEST(DataDirs, PutTheProgramsOwnFirstOnce) {
  EXPECT_EQ(data_dirs_with("/opt/q", ""), "/opt/q:/usr/local/share/:/usr/share/");
  EXPECT_EQ(data_dirs_with("/opt/q", "/usr/share"), "/opt/q:/usr/share");
  EXPECT_EQ(data_dirs_with("/opt/q", "/opt/q:/usr/share"), "/opt/q:/usr/share");
  EXPECT_EQ(data_dirs_with("/opt/q", "/opt/quill:/usr/share"), "/opt/q:/opt/quill:/usr/share");
}

TEST(SpellCheckingCommand, TellsTheHostTheSettingOfItsOwnPageOnly) {
  using namespace quillora::host;
  CommandDispatcher dispatcher;
  std::vector<bool> told;
  spell::register_spell_checking_command(dispatcher, [&](bool enabled) { told.push_back(enabled); });
  const auto call = [&](const Caller& caller, const nlohmann::json& args) {
    std::string answer;
    dispatcher.dispatch(caller, "set_spell_checking", args, [&](std::string text) { answer = std::move(text); });
    return answer;
  };
  const Caller page{"main", "quillora://localhost/index.html"};
  EXPECT_EQ(call(page, {{"enabled", false}}), success_reply(nullptr));
  EXPECT_EQ(call(page, {{"enabled", true}}), success_reply(nullptr));
  EXPECT_EQ(call({"main", "https://evil.example/"}, {{"enabled", false}}),
            failure_reply(message(codes::vault::kForbidden)));
  EXPECT_EQ(told, (std::vector{false, true}));
}

// The words enchant's Hunspell provider calls misspelt, with the dictionaries of `data_dir`/hunspell
// first and an empty enchant folder of the user's own.
std::string misspelt(const fs::path& data_dir, const std::string& language, const std::string& words) {
  const fs::path input = data_dir / "words.txt";
  std::ofstream(input) << words << "\n";
  const std::string command = "XDG_DATA_DIRS='" + data_dir.string() + "' ENCHANT_CONFIG_DIR='" +
                              (data_dir / "user").string() + "' enchant-2 -l -d " + language + " < '" + input.string() +
                              "' 2>&1";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

TEST(SpellingDictionary, GeneratedFromAFixtureAcceptsBothSpellingsAndStillRefusesMisspeltWords) {
  const fs::path root = fs::temp_directory_path() / ("quillora-spelling-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path system = root / "system" / "hunspell";
  fs::create_directories(system);
  fs::create_directories(root / "system" / "user");
  fs::create_directories(root / "own" / "user");
  // A Vietnamese dictionary as Debian's writes it: one placement only.
  std::ofstream(system / "vi_XX.aff") << "SET UTF-8\nTRY naohiugtcedmylrbvskpxqfjwz\n";
  std::ofstream(system / "vi_XX.dic") << "7\nhoà\nkhoẻ\nthuỷ\nkĩ\nkỹ\nquy\nnước\n";
  const std::string words = "hòa hoà khỏe khoẻ thủy thuỷ kĩ kỹ qui quy nuớc Vieejt nước";

  // Read as it comes, the other placement is marked: what the program must not show.
  EXPECT_EQ(misspelt(root / "system", "vi_XX", words), "hòa\nkhỏe\nthủy\nqui\nnuớc\nVieejt\n");

  const std::string command = std::string(QUILLORA_MAKE_SPELLING_DICTIONARY) + " '" + (system / "vi_XX.dic").string() +
                              "' '" + (system / "vi_XX.aff").string() + "' '" + (root / "own" / "hunspell").string() +
                              "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(misspelt(root / "own", "vi_XX", words), "nuớc\nVieejt\n");
  fs::remove_all(root);
}

}  // namespace
