/*
 * Counts what a glTF scene comes to once its node tree is expanded, and collects the buffers kept
 * outside the file. The JSON is read twice: read_names gives each named object its place, then
 * read_parts resolves references to places and packs the lists. The names have to be complete
 * first, as a reference may stand ahead of the object it names. tree_walk then follows the lists
 * from the scene's roots and fills the outline with the counts, the first repeated listing and a
 * loop if it meets one.
 */
#include "graphic_05/readers/gltf_outline.h"

#include <optional>
#include <unordered_map>

#include "graphic_05/readers/json_cursor.h"
#include "graphic_05/support/counts.h"

namespace {

// Stands for a reference that resolves to nothing and, in first_lister_, for a node not listed
// yet.
constexpr std::uint32_t no_object = 0xFFFFFFFF;

// glTF 1 names its nodes, meshes and scenes: each name's place among its kind, in file order.
struct names {
  std::unordered_map<std::string, std::uint32_t> nodes, meshes, scenes;
  std::vector<std::string> node_names;  // by place, for reports
};

// Lists of objects, one after another: list k holds items[start[k]] to items[start[k + 1]].
struct lists {
  std::vector<std::uint64_t> start{0};
  std::vector<std::uint32_t> items;
  // Called once per object, even one without items, so that list k stays with object k: [1, 2]
  // followed by nothing gives start {0, 2, 2}.
  void close() { start.push_back(items.size()); }
  std::size_t size() const { return start.size() - 1; }
};

// The members glTF keeps in an array (glTF 2) or an object of named members (glTF 1), with
// each one's place and name ("" in an array).
template <class Item> void each_item(json_cursor& json, Item&& item) {
  if (json.at_array()) return json.elements([&](std::size_t i) { item(i, std::string()); });
  std::size_t i = 0;
  json.members([&](const std::string& name) { item(i++, name); });
}

// An object named by its number (glTF 2) or its name (glTF 1); no_object for anything else,
// which the library reports as it reads.
std::uint32_t object_named(json_cursor& json,
                           const std::unordered_map<std::string, std::uint32_t>& by_name) {
  if (json.at_text()) {
    const auto found = by_name.find(*json.text());
    return found == by_name.end() ? no_object : found->second;
  }
  const std::optional<std::uint64_t> number = json.whole_number();
  // Numbers from no_object up are refused before the cast could cut them short. A smaller number
  // past the end of its list is let through; the walk checks for that.
  return number && *number < no_object ? static_cast<std::uint32_t>(*number) : no_object;
}

// Appends without closing the list. The caller closes it after the whole object, so an object
// lacking this member still gets an empty list.
void read_list(json_cursor& json, const std::unordered_map<std::string, std::uint32_t>& by_name,
               lists& into) {
  json.elements([&](std::size_t) {
    const std::uint32_t object = object_named(json, by_name);
    if (object != no_object) into.items.push_back(object);
  });
}

names read_names(std::string_view text) {
  names found;
  const auto record = [](json_cursor& json, std::unordered_map<std::string, std::uint32_t>& into,
                         std::vector<std::string>* in_order) {
    if (json.at_array()) return json.skip();
    std::uint32_t place = 0;  // a name given twice keeps its first place, as the count does
    json.members([&](const std::string& name) {
      // With the names a, b, a, the third is not inserted but still uses up place 2, so places
      // stay in step with the order in which each_item visits the objects.
      into.emplace(name, place++);
      if (in_order) in_order->push_back(name);
    });
  };
  json_cursor json(text);
  json.members([&](const std::string& key) {
    if (key == "nodes") record(json, found.nodes, &found.node_names);
    if (key == "meshes") record(json, found.meshes, nullptr);
    if (key == "scenes") record(json, found.scenes, nullptr);
  });
  return found;
}

// The JSON's parts that the outline counts, objects named by their places.
struct gltf_parts {
  lists node_children, node_meshes, scene_roots;
  std::vector<std::uint64_t> mesh_primitives;
  // Stays 0, the first scene, when the file does not choose one.
  std::uint32_t scene = 0;
  std::vector<gltf_outline::buffer> external_buffers;
};

void read_node(json_cursor& json, const names& named, gltf_parts& parts) {
  json.members([&](const std::string& key) {
    if (key == "children") read_list(json, named.nodes, parts.node_children);
    if (key == "meshes") read_list(json, named.meshes, parts.node_meshes);
    if (key == "mesh") {
      const std::uint32_t mesh = object_named(json, named.meshes);
      if (mesh != no_object) parts.node_meshes.items.push_back(mesh);
    }
  });
  parts.node_children.close();
  parts.node_meshes.close();
}

void read_buffer(json_cursor& json, const std::string& name, gltf_parts& parts) {
  gltf_outline::buffer buffer{name, "", 0};
  json.members([&](const std::string& key) {
    if (key == "byteLength") buffer.declared = json.whole_number().value_or(0);
    if (key == "uri") buffer.uri = json.text_as_written().value_or("");
  });
  // A data: uri carries the bytes itself, so only other uris point outside the file.
  if (!buffer.uri.empty() && !buffer.uri.starts_with("data:"))
    parts.external_buffers.push_back(buffer);
}

gltf_parts read_parts(std::string_view text, const names& named) {
  gltf_parts parts;
  json_cursor json(text);
  json.members([&](const std::string& key) {
    if (key == "scene") parts.scene = object_named(json, named.scenes);
    if (key == "nodes")
      each_item(json, [&](std::size_t, const std::string&) { read_node(json, named, parts); });
    if (key == "scenes") {
      each_item(json, [&](std::size_t, const std::string&) {
        json.members([&](const std::string& member) {
          if (member == "nodes") read_list(json, named.nodes, parts.scene_roots);
        });
        parts.scene_roots.close();
      });
    }
    if (key == "meshes") {
      each_item(json, [&](std::size_t, const std::string&) {
        std::uint64_t primitives = 0;
        json.members([&](const std::string& member) {
          if (member == "primitives") json.elements([&](std::size_t) { ++primitives; });
        });
        parts.mesh_primitives.push_back(primitives);
      });
    }
    if (key == "buffers") {
      each_item(json, [&](std::size_t i, const std::string& name) {
        read_buffer(json, name.empty() ? "buffer " + std::to_string(i) : "buffer '" + name + "'",
                    parts);
      });
    }
  });
  return parts;
}

// A node is open while it is on the path from the root. Meeting an open node again means a loop;
// meeting a done one is only a repeat.
enum class walked : std::uint8_t { not_yet, open, done };

constexpr std::uint32_t the_scene = no_object - 1;  // the lister of the roots

// The scene's tree walked from its roots without recursion: a node counts itself and, once for
// each time it lists them, its children's counts, which are counted once and kept.
class tree_walk {
 public:
  tree_walk(const gltf_parts& parts, const names& named, gltf_outline& outline)
      : parts_(parts),
        named_(named),
        outline_(outline),
        state_(parts.node_children.size(), walked::not_yet),
        first_lister_(state_.size(), no_object),
        built_(state_.size(), 0),
        placed_(state_.size(), 0) {}

  void count();

 private:
  bool walk(std::uint32_t root);  // false at a loop
  void finish(std::uint32_t node);
  bool exists(std::uint32_t node) const { return node < state_.size(); }
  void listed(std::uint32_t node, std::uint32_t by);
  std::string label(std::uint32_t node) const;

  const gltf_parts& parts_;
  const names& named_;
  gltf_outline& outline_;
  // Has to stay declared ahead of the three vectors below, which are initialised with its size.
  std::vector<walked> state_;
  std::vector<std::uint32_t> first_lister_;
  std::vector<std::uint64_t> built_, placed_;  // below and with each node, once it is done
};

std::string tree_walk::label(std::uint32_t node) const {
  if (node == the_scene) return "the scene";
  if (node < named_.node_names.size()) return "node '" + named_.node_names[node] + "'";
  return "node " + std::to_string(node);
}

void tree_walk::listed(std::uint32_t node, std::uint32_t by) {
  if (first_lister_[node] == no_object) {
    first_lister_[node] = by;
  } else if (outline_.repeat.empty()) {
    const std::uint32_t first = first_lister_[node];
    outline_.repeat = first == by
                          ? label(by) + " lists " + label(node) + " twice"
                          : label(first) + " and " + label(by) + " both list " + label(node);
  }
}

void tree_walk::count() {
  const lists& roots = parts_.scene_roots;
  if (parts_.scene >= roots.size()) return;
  for (std::uint64_t r = roots.start[parts_.scene]; r < roots.start[parts_.scene + 1]; ++r) {
    const std::uint32_t root = roots.items[r];
    if (!exists(root)) continue;
    listed(root, the_scene);
    // A root that is already done is not walked again, but its counts are added once more. A loop
    // has no finite count, so both totals become the largest value.
    if (state_[root] == walked::not_yet && !walk(root)) {
      outline_.nodes_built = outline_.meshes_placed = u64_max;
      return;
    }
    outline_.nodes_built = saturating_add(outline_.nodes_built, built_[root]);
    outline_.meshes_placed = saturating_add(outline_.meshes_placed, placed_[root]);
  }
}

// Goes depth first with a stack of its own, so a deep tree does not use up the call stack. A node
// is finished only after its children, because finish sums their counts.
bool tree_walk::walk(std::uint32_t root) {
  struct frame {
    std::uint32_t node;
    std::uint64_t next;  // the next of its children to visit
  };
  std::vector<frame> path{{root, parts_.node_children.start[root]}};
  state_[root] = walked::open;
  while (!path.empty()) {
    frame& top = path.back();
    if (top.next == parts_.node_children.start[top.node + 1]) {
      finish(top.node);
      path.pop_back();
      continue;
    }
    // The step to the next child is taken before the push below, which may move the frames and
    // leave `top` dangling.
    const std::uint32_t child = parts_.node_children.items[top.next++];
    if (!exists(child)) continue;
    if (state_[child] == walked::open) {
      outline_.loop = label(top.node) + " lists " + label(child) + ", which holds it";
      return false;
    }
    listed(child, top.node);
    if (state_[child] == walked::not_yet) {
      state_[child] = walked::open;
      path.push_back({child, parts_.node_children.start[child]});
    }
  }
  return true;
}

// A node listed twice counts twice: if 0 lists 1 and 2, and both list 3, then node 3 builds 1,
// nodes 1 and 2 build 2 each and node 0 builds 5, though there are 4 nodes. Sharing like this can
// double the count at each level, so the sums saturate.
void tree_walk::finish(std::uint32_t node) {
  std::uint64_t built = 1, placed = 0;
  const lists& meshes = parts_.node_meshes;
  for (std::uint64_t m = meshes.start[node]; m < meshes.start[node + 1]; ++m) {
    // A mesh adds its number of primitives, not 1: with 3 primitives and two nodes using it, it
    // adds 6 in all. A reference past the last mesh adds nothing.
    if (meshes.items[m] < parts_.mesh_primitives.size())
      placed = saturating_add(placed, parts_.mesh_primitives[meshes.items[m]]);
  }
  const lists& children = parts_.node_children;
  for (std::uint64_t c = children.start[node]; c < children.start[node + 1]; ++c) {
    const std::uint32_t child = children.items[c];
    if (!exists(child)) continue;
    built = saturating_add(built, built_[child]);
    placed = saturating_add(placed, placed_[child]);
  }
  built_[node] = built;
  placed_[node] = placed;
  state_[node] = walked::done;
}

}  // namespace

gltf_outline outline_gltf(std::string_view json) {
  const names named = read_names(json);
  const gltf_parts parts = read_parts(json, named);
  gltf_outline outline;
  outline.external_buffers = parts.external_buffers;
  tree_walk(parts, named, outline).count();
  return outline;
}
