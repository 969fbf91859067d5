#include "cli/RecordOutput.h"

#include <cstdio>

namespace fb::cli {

namespace {

std::string joined(const std::vector<std::int64_t>& list, char separator) {
  std::string text;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) text += separator;
    text += std::to_string(list[i]);
  }
  return text;
}

std::string jsonValue(const Value& value) {
  switch (value.type) {
    case Value::Type::Null: return "null";
    case Value::Type::Number: return std::to_string(value.number);
    case Value::Type::List: return "[" + joined(value.list, ',') + "]";
  }
  return "null";
}

bool expandsInCsv(const FieldDescription& description) {
  return description.shape == Shape::Ratings || description.shape == Shape::Skills;
}

}  // namespace

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string csvCell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

void writeJson(std::ostream& out, const std::vector<FieldDescription>& descriptions, const RecordValues& record) {
  out << "{\"number\":" << record.number << ",\"name\":" << jsonString(record.name);
  for (std::size_t i = 0; i < descriptions.size(); ++i)
    out << ",\"" << descriptions[i].name << "\":" << jsonValue(record.values[i]);
  out << "}\n";
}

void writeCsvHeader(std::ostream& out, const std::vector<FieldDescription>& descriptions) {
  out << "number,name";
  for (const FieldDescription& description : descriptions) {
    if (expandsInCsv(description)) {
      for (const auto name : elementNames(description.shape)) out << ',' << name;
    } else {
      out << ',' << description.name;
    }
  }
  out << '\n';
}

void writeCsvRow(std::ostream& out, const std::vector<FieldDescription>& descriptions, const RecordValues& record) {
  out << record.number << ',' << csvCell(record.name);
  for (std::size_t i = 0; i < descriptions.size(); ++i) {
    const Value& value = record.values[i];
    if (expandsInCsv(descriptions[i])) {
      for (const std::int64_t element : value.list) out << ',' << element;
    } else if (value.type == Value::Type::List) {
      out << ',' << joined(value.list, ' ');
    } else if (value.type == Value::Type::Number) {
      out << ',' << value.number;
    } else {
      out << ',';
    }
  }
  out << '\n';
}

}  // namespace fb::cli
