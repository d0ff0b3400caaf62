// A record's fields bound to the keys of one settings section: each entry names the key, the
// member it holds and the member's default, so that setting the defaults, reading and writing all
// walk the same list, in the list's order.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "lx/ansi_case.h"
#include "lx/inifile.h"
#include "lx/shortcut_text.h"
#include "lx/strings.h"

namespace lx {

// An enumeration member whose underlying type is 8 bits wide, reached through its number: the
// file holds the number, the record the named value.
template <class R> struct TByteEnumMember {
  uint8_t (*Get)(const R&);
  void (*Set)(R&, uint8_t);
};

template <class R> struct TIniField {
  // The kind of a field is the type of its member: a boolean, a 32-bit or 8-bit integer, a
  // shortcut (as shortcut text), a text, or an 8-bit enumeration (as its number).
  using Member = std::variant<bool R::*, int32_t R::*, uint8_t R::*, TShortCut R::*,
                              std::string R::*, TByteEnumMember<R>>;
  // The same alternatives, a text default as a view and an enumeration's as its number.
  using Value = std::variant<bool, int32_t, uint8_t, TShortCut, std::string_view>;

  std::string_view Key;
  Member Field;
  Value Default;
  // A read integer outside this range is replaced by the default.
  int32_t Min = std::numeric_limits<int32_t>::min();
  int32_t Max = std::numeric_limits<int32_t>::max();
  // A read text loses one pair of quotation marks around the whole value (file paths).
  bool Unquote = false;
};

namespace ini_field_detail {
template <class T>
using DefaultOf = std::conditional_t<std::is_same_v<T, std::string>, std::string_view, T>;
template <class... F> struct Overloaded : F... { using F::operator()...; };
// Spelled out for compilers without deduction for aggregates (clang before 17).
template <class... F> Overloaded(F...) -> Overloaded<F...>;
template <class> struct MemberOf;
template <class R, class T> struct MemberOf<T R::*> {
  using Record = R;
  using Type = T;
};
} // namespace ini_field_detail

// Entries of a field table, one helper per kind so that a member and its default always agree.
namespace ini_field {

template <class R> constexpr TIniField<R> Bool(std::string_view key, bool R::*m, bool def) {
  return {key, m, def};
}
template <class R>
constexpr TIniField<R> Int(std::string_view key, int32_t R::*m, int32_t def,
                           int32_t min = std::numeric_limits<int32_t>::min(),
                           int32_t max = std::numeric_limits<int32_t>::max()) {
  return {key, m, def, min, max};
}
// Only the low 8 bits of the read integer remain; the range applies to them.
template <class R>
constexpr TIniField<R> Byte(std::string_view key, uint8_t R::*m, uint8_t def, uint8_t min = 0,
                            uint8_t max = 255) {
  return {key, m, def, min, max};
}
template <class R>
constexpr TIniField<R> ShortCut(std::string_view key, TShortCut R::*m, TShortCut def) {
  return {key, m, def};
}
// Read verbatim: blanks around a text are characters of it.
template <class R>
constexpr TIniField<R> Text(std::string_view key, std::string R::*m, std::string_view def) {
  return {key, m, def};
}
template <class R>
constexpr TIniField<R> Path(std::string_view key, std::string R::*m, std::string_view def) {
  TIniField<R> field{key, m, def};
  field.Unquote = true;
  return field;
}

// Read and written as Byte; the member is named as a template argument (`Enum<&R::M>(...)`) so
// that the field can reach it through plain functions.
template <auto M, class R = typename ini_field_detail::MemberOf<decltype(M)>::Record,
          class E = typename ini_field_detail::MemberOf<decltype(M)>::Type>
requires std::is_enum_v<E> && std::is_same_v<std::underlying_type_t<E>, uint8_t>
constexpr TIniField<R> Enum(std::string_view key, E def, E min, E max) {
  TByteEnumMember<R> member{[](const R& r) { return static_cast<uint8_t>(r.*M); },
                            [](R& r, uint8_t v) { r.*M = static_cast<E>(v); }};
  return {key, member, static_cast<uint8_t>(def), static_cast<uint8_t>(min),
          static_cast<uint8_t>(max)};
}

} // namespace ini_field

// No two entries of a table share a key (keys compare without regard to case in the file).
template <class R>
constexpr bool KeysAreDistinct(std::span<const TIniField<std::type_identity_t<R>>> fields) {
  for (size_t i = 0; i < fields.size(); ++i)
    for (size_t j = i + 1; j < fields.size(); ++j)
      if (std::ranges::equal(fields[i].Key, fields[j].Key, {}, AsciiLowerChar, AsciiLowerChar))
        return false;
  return true;
}

template <class R>
void SetFieldDefaults(std::span<const TIniField<std::type_identity_t<R>>> fields, R& record) {
  for (const auto& f : fields)
    std::visit(ini_field_detail::Overloaded{
                   [&](auto R::*m) {
                     using T = std::remove_reference_t<decltype(record.*m)>;
                     record.*m = T(std::get<ini_field_detail::DefaultOf<T>>(f.Default));
                   },
                   [&](TByteEnumMember<R> e) { e.Set(record, std::get<uint8_t>(f.Default)); }},
               f.Field);
}

// Each key is read with the field's current value as the default; a value that cannot be read
// leaves the field as it was.
template <class R>
void ReadFields(const TIniFile& ini, std::string_view section,
                std::span<const TIniField<std::type_identity_t<R>>> fields, R& record) {
  for (const auto& f : fields) {
    auto inRange = [&](auto value) {
      using T = decltype(value);
      return f.Min <= value && value <= f.Max ? value : std::get<T>(f.Default);
    };
    std::visit(
        ini_field_detail::Overloaded{
            [&](TByteEnumMember<R> e) {
              e.Set(record,
                    inRange(static_cast<uint8_t>(ini.ReadInteger(section, f.Key, e.Get(record)))));
            },
            [&](auto R::*m) {
              auto& field = record.*m;
              using T = std::remove_reference_t<decltype(field)>;
              if constexpr (std::is_same_v<T, bool>) {
                field = ini.ReadBool(section, f.Key, field);
              } else if constexpr (std::is_same_v<T, int32_t>) {
                field = inRange(ini.ReadInteger(section, f.Key, field));
              } else if constexpr (std::is_same_v<T, uint8_t>) {
                field = inRange(static_cast<uint8_t>(ini.ReadInteger(section, f.Key, field)));
              } else if constexpr (std::is_same_v<T, TShortCut>) {
                field = TextToShortCut(ini.ReadString(section, f.Key, ShortCutToText(field)));
              } else {
                field = ini.ReadVerbatim(section, f.Key, field);
                if (f.Unquote) field = StripQuotes(field);
              }
            }},
        f.Field);
  }
}

template <class R>
void WriteFields(TIniFile& ini, std::string_view section,
                 std::span<const TIniField<std::type_identity_t<R>>> fields, const R& record) {
  for (const auto& f : fields)
    std::visit(ini_field_detail::Overloaded{
                   [&](TByteEnumMember<R> e) { ini.WriteInteger(section, f.Key, e.Get(record)); },
                   [&](auto R::*m) {
                     const auto& field = record.*m;
                     using T = std::remove_cvref_t<decltype(field)>;
                     if constexpr (std::is_same_v<T, bool>)
                       ini.WriteBool(section, f.Key, field);
                     else if constexpr (std::is_same_v<T, TShortCut>)
                       ini.WriteString(section, f.Key, ShortCutToText(field));
                     else if constexpr (std::is_same_v<T, std::string>)
                       ini.WriteString(section, f.Key, field);
                     else
                       ini.WriteInteger(section, f.Key, field);
                   }},
               f.Field);
}

} // namespace lx
