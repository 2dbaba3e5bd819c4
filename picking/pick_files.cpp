#include "picking/pick_files.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>

namespace picking {
namespace {

void AppendNumber(std::string& out, double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}
void AppendNumber(std::string& out, float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}
void AppendNumber(std::string& out, std::size_t v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void AppendCsvText(std::string& out, const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"')
      out += '"';
    out += c;
  }
  out += '"';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

// A whole field as one finite number; spreadsheets may write a leading '+'.
std::optional<double> ParseNumber(std::string_view s) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+')
    s.remove_prefix(1);
  if (s.empty() || s.front() == '+')
    return std::nullopt;
  double v = 0.0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

// Read as a float, so that the shortest form written reads back to the same value.
std::optional<float> ParseQuality(std::string_view s) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+')
    s.remove_prefix(1);
  float v = 0.0f;
  if (s.empty() || s.front() == '+')
    return std::nullopt;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !(v >= 0.0f && v <= 1.0f))
    return std::nullopt;
  return v;
}

std::optional<std::size_t> ParseIndex(std::string_view s) {
  s = Trim(s);
  std::uint64_t v = 0;
  if (s.empty())
    return std::nullopt;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v > (std::uint64_t{1} << 40))
    return std::nullopt;
  return static_cast<std::size_t>(v);
}

// One CSV record from text at pos: fields unquoted, the record's first line counted.
struct CsvRecord {
  std::vector<std::string> Fields;
  std::size_t Line = 0;
  bool Blank = false;
};
enum class CsvScan { Record, End, BadQuote };

CsvScan NextCsvRecord(std::string_view text, std::size_t& pos, std::size_t& line,
                      CsvRecord& record) {
  if (pos >= text.size())
    return CsvScan::End;
  record.Fields.assign(1, std::string());
  record.Line = ++line;
  bool quoted = false, wasQuoted = false;
  while (pos < text.size()) {
    const char c = text[pos++];
    if (quoted) {
      if (c == '"') {
        if (pos < text.size() && text[pos] == '"') {
          record.Fields.back() += '"';
          ++pos;
        } else {
          quoted = false;
        }
      } else {
        if (c == '\n')
          ++line;
        record.Fields.back() += c;
      }
      continue;
    }
    if (c == '\n')
      break;
    if (c == '\r' && pos < text.size() && text[pos] == '\n')
      continue;
    if (c == ',') {
      record.Fields.emplace_back();
      wasQuoted = false;
    } else if (c == '"') {
      if (wasQuoted || !Trim(record.Fields.back()).empty())
        return CsvScan::BadQuote;
      record.Fields.back().clear();
      quoted = wasQuoted = true;
    } else {
      if (wasQuoted && c != ' ' && c != '\t')
        return CsvScan::BadQuote;
      if (!wasQuoted)
        record.Fields.back() += c;
    }
  }
  if (quoted)
    return CsvScan::BadQuote;
  record.Blank = record.Fields.size() == 1 && Trim(record.Fields[0]).empty() && !wasQuoted;
  return CsvScan::Record;
}

PickFileOutcome Fail(PickFileStatus s, std::size_t line) {
  return {s, line};
}

// The .sgt text cut into lines without comments; the comment text is kept for the column
// names.
struct SgtLine {
  std::vector<std::string_view> Tokens;
  std::string_view Comment;
  std::size_t Line = 0;
};

std::vector<std::string_view> SplitWords(std::string_view s) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == ','))
      ++i;
    const std::size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != ',')
      ++i;
    if (i > start)
      words.push_back(s.substr(start, i - start));
  }
  return words;
}

std::vector<SgtLine> SgtLines(std::string_view text) {
  std::vector<SgtLine> lines;
  std::size_t number = 0, pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view l = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    if (!l.empty() && l.back() == '\r')
      l.remove_suffix(1);
    SgtLine s;
    s.Line = number;
    const std::size_t hash = l.find('#');
    if (hash != std::string_view::npos) {
      s.Comment = l.substr(hash + 1);
      l = l.substr(0, hash);
    }
    s.Tokens = SplitWords(l);
    lines.push_back(s);
  }
  return lines;
}

} // namespace

std::string WritePicksCsv(std::span<const ShotPicks> shots) {
  std::string out(PicksCsvHeader);
  out += '\n';
  for (const ShotPicks& shot : shots) {
    const std::size_t n = std::min(shot.Geometry.size(), shot.Picks.size());
    for (std::size_t t = 0; t < n; ++t) {
      const TraceGeometry& g = shot.Geometry[t];
      const Pick& p = shot.Picks[t];
      AppendCsvText(out, shot.File);
      out += ',';
      AppendNumber(out, t);
      out += ',';
      AppendNumber(out, g.SourceX);
      out += ',';
      AppendNumber(out, g.ReceiverX);
      out += ',';
      AppendNumber(out, g.Offset);
      out += ',';
      if (p.Picked)
        AppendNumber(out, p.Time);
      out += ',';
      if (p.Picked)
        AppendNumber(out, p.Quality);
      out += '\n';
    }
  }
  return out;
}

PickFileOutcome ReadPicksCsv(std::string_view text, std::vector<ShotPicks>& out) {
  // Spreadsheets save UTF-8 with a byte order mark.
  if (text.starts_with("\xEF\xBB\xBF"))
    text.remove_prefix(3);
  std::size_t pos = 0, line = 0;
  CsvRecord record;
  bool header = false;
  struct Row {
    std::size_t Trace, Line;
    TraceGeometry Geometry;
    Pick P;
  };
  std::vector<std::pair<std::string, std::vector<Row>>> files;
  std::map<std::string, std::size_t, std::less<>> fileIndex;
  for (;;) {
    const CsvScan scan = NextCsvRecord(text, pos, line, record);
    if (scan == CsvScan::End)
      break;
    if (scan == CsvScan::BadQuote)
      return Fail(PickFileStatus::BadSyntax, record.Line);
    if (record.Blank)
      continue;
    if (!header) {
      std::string joined;
      for (std::size_t i = 0; i < record.Fields.size(); ++i)
        joined.append(i ? "," : "").append(Trim(record.Fields[i]));
      if (joined != PicksCsvHeader)
        return Fail(PickFileStatus::BadSyntax, record.Line);
      header = true;
      continue;
    }
    if (record.Fields.size() != 7)
      return Fail(PickFileStatus::BadSyntax, record.Line);
    Row row{};
    row.Line = record.Line;
    const auto trace = ParseIndex(record.Fields[1]);
    const auto sx = ParseNumber(record.Fields[2]);
    const auto rx = ParseNumber(record.Fields[3]);
    const auto off = ParseNumber(record.Fields[4]);
    if (!trace || !sx || !rx || !off)
      return Fail(PickFileStatus::BadNumber, record.Line);
    row.Trace = *trace;
    row.Geometry = {*sx, *rx, *off};
    const std::string_view time = Trim(record.Fields[5]);
    const std::string_view quality = Trim(record.Fields[6]);
    if (!time.empty()) {
      const auto tv = ParseNumber(time);
      if (!tv)
        return Fail(PickFileStatus::BadNumber, record.Line);
      row.P.Picked = true;
      row.P.Time = *tv;
      row.P.Quality = 1.0f; // a pick made by hand elsewhere is as clear as it gets
      if (!quality.empty()) {
        const auto q = ParseQuality(quality);
        if (!q)
          return Fail(PickFileStatus::BadNumber, record.Line);
        row.P.Quality = *q;
      }
    } else if (!quality.empty() && !ParseQuality(quality)) {
      return Fail(PickFileStatus::BadNumber, record.Line);
    }
    const std::string& name = record.Fields[0];
    auto [it, added] = fileIndex.try_emplace(name, files.size());
    if (added)
      files.emplace_back(name, std::vector<Row>{});
    files[it->second].second.push_back(row);
  }
  if (!header)
    return Fail(PickFileStatus::BadSyntax, std::max<std::size_t>(line, 1));
  std::vector<ShotPicks> shots;
  shots.reserve(files.size());
  for (auto& [name, rows] : files) {
    std::size_t highest = 0, highestLine = 0;
    for (const Row& r : rows)
      if (r.Trace >= highest)
        highest = r.Trace, highestLine = r.Line;
    if (highest >= rows.size())
      return Fail(PickFileStatus::BadIndex, highestLine);
    ShotPicks shot;
    shot.File = name;
    shot.Geometry.resize(rows.size());
    shot.Picks.resize(rows.size());
    std::vector<bool> seen(rows.size(), false);
    for (const Row& r : rows) {
      if (seen[r.Trace])
        return Fail(PickFileStatus::BadIndex, r.Line);
      seen[r.Trace] = true;
      shot.Geometry[r.Trace] = r.Geometry;
      shot.Picks[r.Trace] = r.P;
    }
    shots.push_back(std::move(shot));
  }
  out = std::move(shots);
  return {};
}

std::string WritePicksSgt(std::span<const ShotPicks> shots) {
  std::vector<double> xs;
  for (const ShotPicks& shot : shots)
    for (const TraceGeometry& g : shot.Geometry) {
      xs.push_back(g.SourceX);
      xs.push_back(g.ReceiverX);
    }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  const auto sensor = [&xs](double x) {
    return static_cast<std::size_t>(std::lower_bound(xs.begin(), xs.end(), x) - xs.begin());
  };

  // Elevations only where every sensor has one: a source without its own takes that of a
  // receiver at its position.
  std::vector<std::optional<double>> z(xs.size());
  bool withZ = !shots.empty();
  for (const ShotPicks& shot : shots) {
    if (shot.ReceiverZ.size() != shot.Geometry.size()) {
      withZ = false;
      break;
    }
    for (std::size_t t = 0; t < shot.Geometry.size(); ++t) {
      auto& slot = z[sensor(shot.Geometry[t].ReceiverX)];
      if (!slot)
        slot = shot.ReceiverZ[t];
    }
  }
  for (const ShotPicks& shot : shots) {
    if (!withZ || shot.SourceZ.size() != shot.Geometry.size())
      continue;
    for (std::size_t t = 0; t < shot.Geometry.size(); ++t) {
      auto& slot = z[sensor(shot.Geometry[t].SourceX)];
      if (!slot)
        slot = shot.SourceZ[t];
    }
  }
  if (withZ)
    withZ = std::all_of(z.begin(), z.end(), [](const auto& v) { return v.has_value(); });

  std::string out;
  AppendNumber(out, xs.size());
  out += " # sensors\n";
  out += withZ ? "#x y z\n" : "#x y\n";
  for (std::size_t i = 0; i < xs.size(); ++i) {
    AppendNumber(out, xs[i]);
    out += " 0";
    if (withZ) {
      out += ' ';
      AppendNumber(out, *z[i]);
    }
    out += '\n';
  }
  // Rows of shots from one position go together, as a reader makes one shot of them.
  struct Row {
    std::size_t Source, Receiver;
    double Time;
  };
  std::vector<Row> rows;
  std::vector<std::size_t> rank(xs.size(), SIZE_MAX);
  std::size_t ranked = 0;
  for (const ShotPicks& shot : shots)
    for (std::size_t t = 0; t < std::min(shot.Geometry.size(), shot.Picks.size()); ++t) {
      if (!shot.Picks[t].Picked)
        continue;
      const std::size_t s = sensor(shot.Geometry[t].SourceX);
      if (rank[s] == SIZE_MAX)
        rank[s] = ranked++;
      rows.push_back({s, sensor(shot.Geometry[t].ReceiverX), shot.Picks[t].Time});
    }
  std::stable_sort(rows.begin(), rows.end(),
                   [&rank](const Row& a, const Row& b) { return rank[a.Source] < rank[b.Source]; });
  AppendNumber(out, rows.size());
  out += " # data\n#s g t\n";
  for (const Row& r : rows) {
    AppendNumber(out, r.Source + 1);
    out += ' ';
    AppendNumber(out, r.Receiver + 1);
    out += ' ';
    AppendNumber(out, r.Time);
    out += '\n';
  }
  return out;
}

PickFileOutcome ReadPicksSgt(std::string_view text, std::vector<ShotPicks>& out) {
  const std::vector<SgtLine> lines = SgtLines(text);
  std::size_t i = 0;
  std::string_view lastComment;
  const auto nextContent = [&]() -> const SgtLine* {
    while (i < lines.size() && lines[i].Tokens.empty()) {
      if (!lines[i].Comment.empty())
        lastComment = lines[i].Comment;
      ++i;
    }
    return i < lines.size() ? &lines[i++] : nullptr;
  };
  const std::size_t lastLine = lines.empty() ? 1 : lines.back().Line;

  const SgtLine* countLine = nextContent();
  if (countLine == nullptr)
    return Fail(PickFileStatus::BadCount, lastLine);
  const auto sensorCount =
      countLine->Tokens.size() == 1 ? ParseIndex(countLine->Tokens[0]) : std::nullopt;
  if (!sensorCount)
    return Fail(PickFileStatus::BadCount, countLine->Line);
  std::vector<double> x, zs;
  bool withZ = true;
  for (std::size_t k = 0; k < *sensorCount; ++k) {
    const SgtLine* l = nextContent();
    if (l == nullptr)
      return Fail(PickFileStatus::BadCount, lastLine);
    if (l->Tokens.size() < 2 || l->Tokens.size() > 3)
      return Fail(PickFileStatus::BadSyntax, l->Line);
    std::vector<double> v;
    for (const auto tok : l->Tokens) {
      const auto n = ParseNumber(tok);
      if (!n)
        return Fail(PickFileStatus::BadNumber, l->Line);
      v.push_back(*n);
    }
    x.push_back(v[0]);
    zs.push_back(v.size() == 3 ? v[2] : 0.0);
    withZ = withZ && v.size() == 3;
  }
  lastComment = {};
  const SgtLine* dataLine = nextContent();
  if (dataLine == nullptr)
    return Fail(PickFileStatus::BadCount, lastLine);
  const auto dataCount =
      dataLine->Tokens.size() == 1 ? ParseIndex(dataLine->Tokens[0]) : std::nullopt;
  if (!dataCount)
    return Fail(PickFileStatus::BadCount, dataLine->Line);

  // Columns as the comment before the first row names them; s g t when none does.
  std::size_t cs = 0, cg = 1, ct = 2, needed = 3;
  std::vector<std::pair<std::size_t, std::size_t>> rows; // source, receiver (0-based)
  std::vector<double> times;
  for (std::size_t k = 0; k < *dataCount; ++k) {
    const SgtLine* l = nextContent();
    if (l == nullptr)
      return Fail(PickFileStatus::BadCount, lastLine);
    if (k == 0 && !lastComment.empty()) {
      const auto names = SplitWords(lastComment);
      const auto find = [&names](std::string_view n) {
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), n) - names.begin());
      };
      if (find("s") < names.size() && find("g") < names.size() && find("t") < names.size()) {
        cs = find("s"), cg = find("g"), ct = find("t");
        needed = std::max({cs, cg, ct}) + 1;
      }
    }
    if (l->Tokens.size() < needed)
      return Fail(PickFileStatus::BadSyntax, l->Line);
    const auto s = ParseIndex(l->Tokens[cs]);
    const auto g = ParseIndex(l->Tokens[cg]);
    const auto t = ParseNumber(l->Tokens[ct]);
    if (!s || !g || !t)
      return Fail(PickFileStatus::BadNumber, l->Line);
    if (*s < 1 || *s > x.size() || *g < 1 || *g > x.size())
      return Fail(PickFileStatus::BadIndex, l->Line);
    rows.emplace_back(*s - 1, *g - 1);
    times.push_back(*t);
  }
  if (const SgtLine* extra = nextContent(); extra != nullptr)
    return Fail(PickFileStatus::BadCount, extra->Line);

  std::vector<ShotPicks> shots;
  std::vector<std::size_t> shotOf(x.size(), SIZE_MAX);
  for (const auto& r : rows)
    if (shotOf[r.first] == SIZE_MAX) {
      shotOf[r.first] = shots.size();
      shots.emplace_back();
    }
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const auto [s, g] = rows[k];
    ShotPicks& shot = shots[shotOf[s]];
    shot.Geometry.push_back({x[s], x[g], x[g] - x[s]});
    shot.Picks.push_back({true, times[k], 1.0f});
    if (withZ) {
      shot.ReceiverZ.push_back(zs[g]);
      shot.SourceZ.push_back(zs[s]);
    }
  }
  out = std::move(shots);
  return {};
}

} // namespace picking
