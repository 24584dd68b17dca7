/*
 * Carries a scene or a failure message over a pipe as raw bytes. The sending side writes one kind
 * byte, then either the message, or the counts followed by the three arrays. On the other side
 * take feeds a state machine whose current part and byte position outlast each call, so chunks may
 * end anywhere. begin_next_part checks the counts before sizing the arrays, and finish checks
 * offsets and indices before it gives the scene up.
 */
#include "graphic_05/readers/scene_transfer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "graphic_05/support/counts.h"
#include "graphic_05/support/failure.h"

namespace {

// What the child sends first: a scene follows, or a failure's message up to the end.
constexpr char scene_follows = 'S';
constexpr char failure_follows = 'F';
// A longer message is cut here: a report is one line for a person.
constexpr std::size_t longest_message = 4096;

// A pipe may accept only part of the data, so this goes on from where the last write stopped. An
// interrupted write is tried again; any other error, or a write of nothing, gives false.
bool write_all(int fd, const void* data, std::size_t size) {
  const char* at = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Elements go out as they lie in memory, so both ends must agree on their layout and byte order.
template <class T> bool write_vector(int fd, const std::vector<T>& v) {
  return write_all(fd, v.data(), v.size() * sizeof(T));
}

template <class T> char* bytes_of(std::vector<T>& v) { return reinterpret_cast<char*>(v.data()); }

}  // namespace

bool send_scene(int fd, const scene_data& scene) {
  // no offsets at all when every face has three corners
  const std::vector<std::uint64_t>& offsets = scene.faces.stored_offsets();
  // The order must match the fields of the receiver's counts struct, which is filled by copying
  // these bytes straight over it.
  const std::uint64_t counts[] = {scene.vertices.columns.size(), offsets.size(),
                                  scene.faces.index.size(), scene.number_of_edges};
  return write_all(fd, &scene_follows, 1) && write_all(fd, counts, sizeof counts) &&
         write_vector(fd, scene.vertices.columns) && write_vector(fd, offsets) &&
         write_vector(fd, scene.faces.index);
}

// No length is sent: the message runs until the sender stops writing.
bool send_failure(int fd, const std::string& message) {
  return write_all(fd, &failure_follows, 1) && write_all(fd, message.data(), message.size());
}

scene_receiver::scene_receiver(const std::string& path, std::size_t memory_budget)
    : path_(path), budget_(memory_budget) {}

void scene_receiver::refuse(const std::string& why) const {
  throw failure("cannot read '" + path_ + "': the reader sent " + why);
}

// A failure counts as whole from its kind byte on, since nothing announces how long its message
// will be.
bool scene_receiver::whole() const { return part_ == part::done || part_ == part::failure_message; }

// Up to what the current part still wants, from the front of the bytes.
std::size_t scene_receiver::take_into(char* to, std::size_t wanted, const char*& bytes,
                                      std::size_t& size) {
  // Takes no more than the part lacks, leaving the rest for the next one: with 20 of 32 bytes held
  // and 50 arriving, 12 are copied, 38 remain and the result is 0.
  const std::size_t n = std::min(wanted - got_, size);
  std::memcpy(to + got_, bytes, n);
  got_ += n;
  bytes += n;
  size -= n;
  return wanted - got_;  // what is still missing
}

void scene_receiver::take(const char* bytes, std::size_t size) {
  while (size > 0) {
    switch (part_) {
      case part::kind:
        kind_ = *bytes++;
        --size;
        if (kind_ != scene_follows && kind_ != failure_follows) refuse("neither scene nor failure");
        part_ = kind_ == scene_follows ? part::counts : part::failure_message;
        got_ = 0;
        break;
      case part::counts:
        if (take_into(reinterpret_cast<char*>(&counts_), sizeof counts_, bytes, size) == 0)
          begin_next_part();
        break;
      case part::vertices:
        if (take_into(bytes_of(scene_.vertices.columns), counts_.vertices * sizeof(hpoint), bytes,
                      size) == 0)
          begin_next_part();
        break;
      case part::offsets:
        if (take_into(bytes_of(scene_.faces.explicit_offsets()),
                      counts_.offsets * sizeof(std::uint64_t), bytes, size) == 0)
          begin_next_part();
        break;
      case part::indices:
        if (take_into(bytes_of(scene_.faces.index), counts_.indices * sizeof(std::uint32_t), bytes,
                      size) == 0)
          begin_next_part();
        break;
      case part::done:
        // Reached only when bytes are left over after the last array; refuse throws, so control
        // never falls into the next case.
        refuse("more than the scene it announced");
      case part::failure_message:
        // Keeps what still fits and drops the rest: with 4090 characters held, 20 more add only 6.
        // Setting size to 0 consumes the whole chunk either way.
        message_.append(
            bytes, std::min(size, longest_message - std::min(longest_message, message_.size())));
        size = 0;
        break;
    }
  }
}

// The arrays are sized only once the counts are known to fit the budget.
void scene_receiver::begin_next_part() {
  got_ = 0;
  // Parts follow the order in which send_scene writes them. Empty arrays are stepped over by the
  // recursive call at the end, because take acts only when bytes arrive: without it, a scene whose
  // last array is empty would never reach done.
  switch (part_) {
    case part::counts:
      check_counts();
      scene_.vertices.columns.resize(counts_.vertices);
      scene_.faces.explicit_offsets().resize(counts_.offsets);  // none: implicit
      scene_.faces.index.resize(counts_.indices);
      scene_.number_of_edges = counts_.edges;
      part_ = part::vertices;
      break;
    case part::vertices:
      part_ = part::offsets;
      break;
    case part::offsets:
      part_ = part::indices;
      break;
    default:
      part_ = part::done;
      break;
  }
  // an empty array is whole as soon as it begins
  if ((part_ == part::vertices && counts_.vertices == 0) ||
      (part_ == part::offsets && counts_.offsets == 0) ||
      (part_ == part::indices && counts_.indices == 0))
    begin_next_part();
}

void scene_receiver::check_counts() const {
  const counts& c = counts_;
  if (c.vertices > max_vertices)
    refuse(std::to_string(c.vertices) + " vertices, more than 32-bit indices can name");
  // Without offsets every face is a triangle, so the corners must divide by three; 7 indices could
  // not be split into faces.
  if (c.offsets == 0 && c.indices % 3 != 0) refuse("a scene without its first face offset");
  if (c.edges != c.indices)
    refuse("a scene of " + std::to_string(c.edges) + " edges and " + std::to_string(c.indices) +
           " face corners, which must be as many");
  // Runs before begin_next_part resizes anything, so an oversized announcement costs no
  // allocation.
  if (scene_bytes(c.vertices, c.offsets, c.indices) > budget_)
    refuse("a scene larger than the " + std::to_string(budget_) +
           " bytes of memory a load may use");
}

scene_data scene_receiver::finish() {
  // The sender's own message is thrown as it came, without the prefix that refuse adds.
  if (part_ == part::failure_message) throw failure(message_);
  const std::vector<std::uint64_t>& offset = scene_.faces.stored_offsets();
  if (!offset.empty() && offset.front() != 0)
    refuse("a first face offset of " + std::to_string(offset.front()) + ", not 0");
  // With a first offset of 0, none going back and the last equal to the index count, every face's
  // range lies inside the index array. Offsets 0, 3, 2 are refused at f = 2, which names face 1.
  for (std::size_t f = 1; f < offset.size(); ++f)
    if (offset[f] < offset[f - 1])
      refuse("face offsets that go back at face " + std::to_string(f - 1));
  if (!offset.empty() && offset.back() != scene_.faces.index.size())
    refuse("faces that end at corner " + std::to_string(offset.back()) + " of " +
           std::to_string(scene_.faces.index.size()));
  // Indices count from 0, so one equal to the vertex count is already out of range.
  const std::uint64_t vertices = scene_.vertices.size();
  for (std::size_t i = 0; i < scene_.faces.index.size(); ++i)
    if (scene_.faces.index[i] >= vertices)
      refuse("a face corner naming vertex " + std::to_string(scene_.faces.index[i]) + " of " +
             std::to_string(vertices));
  scene_.faces.compact();
  return std::move(scene_);
}
