/*
 * Builds the sample in three steps, each made from the one before on first use and then kept for
 * the rest of the run. The fixed seed keeps the input equal between runs.
 */
#include "sample_app.h"

namespace kaltor::bench {

const GeneratedApp& sampleApp() {
  static const GeneratedApp app = generateApp({.programs = 120, .scanBytes = 8'000'000, .seed = 7});
  return app;
}

const std::string& samplePrograms() {
  static const std::string text = [] {
    std::string all;
    // A program without an end byte is taken whole: find then gives npos, which append takes as
    // the rest of the string.
    for (const AppFile& file : sampleApp().files) {
      if (!file.name.ends_with(".PRG")) continue;
      // Without the end byte, so the text is read to its end.
      all.append(file.bytes, 0, file.bytes.find('\x1a'));
    }
    return all;
  }();
  return text;
}

const std::vector<std::string>& sampleLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    const std::string& text = samplePrograms();
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find("\r\n", start);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(start, end - start);
      // A line of blanks only becomes empty but is still kept, so the line count doesn't change.
      line.erase(0, line.find_first_not_of(' ') == std::string::npos ? line.size()
                                                                     : line.find_first_not_of(' '));
      out.push_back(std::move(line));
      start = end + 2;
    }
    return out;
  }();
  return lines;
}

}  // namespace kaltor::bench
