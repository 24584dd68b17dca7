// A camera's projection: the word its camera file gives, kept byte for byte to be saved and
// shown, and the kind read from it once, so that the pipeline compares no strings. Any word
// but "perspective" projects in parallel.
#pragma once

#include <ostream>
#include <string>
#include <utility>

enum class projection { parallel, perspective };

class projection_word {
 public:
  // Not explicit: a camera's projection is set from a plain word (camera file, edit, undo).
  projection_word(std::string word = "parallel")
      : word_(std::move(word)),
        kind_(word_ == "perspective" ? projection::perspective : projection::parallel) {}
  projection_word(const char* word) : projection_word(std::string(word)) {}

  const std::string& word() const { return word_; }
  projection kind() const { return kind_; }
  bool perspective() const { return kind_ == projection::perspective; }

  // The kind follows from the word, so the words decide.
  friend bool operator==(const projection_word& a, const projection_word& b) {
    return a.word_ == b.word_;
  }
  friend std::ostream& operator<<(std::ostream& os, const projection_word& p) {
    return os << p.word_;
  }

 private:
  std::string word_;
  projection kind_;
};
