#pragma once
// A layered model as the text "v.in" that veltab reads: for each layer l its top boundary,
// its top velocity and its bottom velocity, then the bottom boundary; each a block of line
// triples (positions "(I2,1X,10F7.2)" with the layer number, values with the continuation
// flag, flags "(3X,10I7)"), ten nodes a triple. The bottom boundary's last flag line is left
// out: that is where veltab's reader ends a complete model.
//
// Every number is written with its decimal point, so no implied decimals apply, and with
// the section's decimals, fewer where the 7 columns are too narrow for them. veltab keeps a block's
// nodes up to the first one at the model's right end (the largest x of boundary 1), so every block
// ends at that x and no node before it does. Values are in the model's units as given (m or km);
// positions must be non-negative and ascending.

#include <cstddef>
#include <string>
#include <vector>

namespace model {

struct SectionModel {
  std::vector<double> X;                          // nodes of every boundary, ascending, >= 0
  std::vector<std::vector<double>> BoundaryDepth; // from the surface down, one a node each
  std::vector<double> Velocity;                   // one a layer: BoundaryDepth.size() - 1
  // Variation flags, one a boundary and one for every velocity node.
  std::vector<int> BoundaryFlag;
  int VelocityFlag = 1;
  // Decimals of every number: 2 (a centimetre) in metres leave blanks between the fields,
  // as veltab's own examples have them; 5 in kilometres.
  int Decimals = 2;
};

// What veltab's current and legacy builds both hold.
inline constexpr std::size_t VInMaxNodes = 400;
inline constexpr std::size_t VInMaxLayers = 20;
inline constexpr int VInFieldWidth = 7;

enum class VInStatus {
  Written,
  BadShape, // counts that do not agree, fewer than two nodes, or no layer
  TooManyNodes,
  TooManyLayers,
  BadPosition, // a negative position, or two that the text cannot tell apart
  TooWide,     // a value that does not fit its 7 columns
  BadVelocity, // a velocity that is not positive as the text holds it (0.004 m/s is "0.00")
};

// Leaves `out` untouched unless Written.
[[nodiscard]] VInStatus WriteVIn(const SectionModel& section, std::string& out);

// The 7 columns of one value, right-aligned, with its point and `decimals` decimals or
// the most under them that fit; empty when it does not fit with one.
[[nodiscard]] std::string VInField(double value, int decimals);

} // namespace model
