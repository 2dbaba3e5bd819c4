// The layout of the model text "v.in": its name, its columns and its line layouts.
//
// Columns count from 1 and nothing after column 73 is looked at. Position and value lines
// read "(I2,1X,10F7.2)", flag lines "(3X,10I7)": one integer, then NodesPerLine node fields.
// Every real field has 2 implied decimals. A byte 26 (Ctrl-Z) in a field ends the file.
#pragma once

#include <array>
#include <cstdint>

namespace converter {

inline constexpr const char* ModelTextName = "v.in";

inline constexpr int LastColumnRead = 73;
inline constexpr int ImpliedDecimals = 2;
inline constexpr char EndOfFileByte = 26;

enum class FieldKind : std::uint8_t { Skip, Integer, Real };

struct LayoutItem {
  FieldKind Kind;
  int Width;
};

// "(I2,1X,10F7.2)"
inline constexpr std::array<LayoutItem, 12> NodeLineLayout{{
    {FieldKind::Integer, 2},
    {FieldKind::Skip, 1},
    {FieldKind::Real, 7},
    {FieldKind::Real, 7},
    {FieldKind::Real, 7},
    {FieldKind::Real, 7},
    {FieldKind::Real, 7},
    {FieldKind::Real, 7},
    {FieldKind::Real, 7},
    {FieldKind::Real, 7},
    {FieldKind::Real, 7},
    {FieldKind::Real, 7},
}};
// "(3X,10I7)"
inline constexpr std::array<LayoutItem, 11> FlagLineLayout{{
    {FieldKind::Skip, 3},
    {FieldKind::Integer, 7},
    {FieldKind::Integer, 7},
    {FieldKind::Integer, 7},
    {FieldKind::Integer, 7},
    {FieldKind::Integer, 7},
    {FieldKind::Integer, 7},
    {FieldKind::Integer, 7},
    {FieldKind::Integer, 7},
    {FieldKind::Integer, 7},
    {FieldKind::Integer, 7},
}};

constexpr int LayoutWidth(const auto& layout) {
  int width = 0;
  for (const LayoutItem& item : layout)
    width += item.Width;
  return width;
}

constexpr int LayoutFields(const auto& layout, FieldKind kind) {
  int fields = 0;
  for (const LayoutItem& item : layout)
    fields += item.Kind == kind ? 1 : 0;
  return fields;
}

// Nodes on one line, as the layouts lay them out; the model's limits take it from here.
inline constexpr int NodesPerLine = LayoutFields(NodeLineLayout, FieldKind::Real);
inline constexpr int MaxFieldsPerLine = NodesPerLine + 1;

static_assert(LayoutWidth(NodeLineLayout) == LastColumnRead);
static_assert(LayoutWidth(FlagLineLayout) == LastColumnRead);
static_assert(LayoutFields(FlagLineLayout, FieldKind::Integer) == NodesPerLine);

} // namespace converter
