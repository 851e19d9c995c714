// Prints the page's pronunciation dictionary: every word a spoken clearance can hold
// (voice::Words), spelt as the model's own dictionary spells it, with the game's own
// pronunciations in place of the model's for the few words that have them. The
// window cuts the same dictionary down at start; the page downloads only the result.
//   voice-dict CMUDICT > voice.dict
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "voice/Voice.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: voice-dict CMUDICT\n";
    return 2;
  }
  std::set<std::string> wanted;
  for (const std::string& w : voice::Words()) wanted.insert(w);
  std::set<std::string> own;
  int variant = 1;
  std::string last;
  for (const auto& [word, phones] : voice::Pronunciations()) {
    variant = word == last ? variant + 1 : 1;
    last = word;
    std::cout << word << (variant > 1 ? "(" + std::to_string(variant) + ")" : "") << ' ' << phones << '\n';
    own.insert(word);
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "voice-dict: cannot read " << argv[1] << '\n';
    return 1;
  }
  std::set<std::string> found = own;
  for (std::string line; std::getline(in, line);) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    std::string word = line.substr(0, blank);
    if (const std::size_t v = word.find('('); v != std::string::npos) word.resize(v);
    if (wanted.count(word) && !own.count(word)) {
      std::cout << line << '\n';
      found.insert(word);
    }
  }
  int missing = 0;
  for (const std::string& w : wanted)
    if (!found.count(w)) {
      std::cerr << "voice-dict: not in the dictionary: " << w << '\n';
      ++missing;
    }
  return missing ? 1 : 0;
}
