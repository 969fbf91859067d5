#include "cli/Export.h"

#include "cli/RecordOutput.h"
#include "runtime/ByteFile.h"
#include "runtime/Cp1252.h"
#include "savegame/RecordCheck.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace fb::cli {

namespace {

/// Output is handed to the stream in pieces of about this size.
constexpr std::size_t outputPiece = 256 * 1024;

/// Formatted text waiting to be written; one buffer for the whole export.
class Output {
public:
  explicit Output(std::ostream& out) : out_(out), text_(outputPiece) {}

  /// Room for @p n bytes at the end; what goes in joins with added().
  char* room(std::size_t n) {
    if (used_ + n > text_.size()) flush();
    if (n > text_.size()) text_.resize(n);
    return text_.data() + used_;
  }
  void added(const char* end) { used_ = static_cast<std::size_t>(end - text_.data()); }

  void flush() {
    out_.write(text_.data(), static_cast<std::streamsize>(used_));
    used_ = 0;
  }

private:
  std::ostream& out_;
  std::vector<char> text_;
  std::size_t used_ = 0;
};

/// How one field's value comes out of a record's bytes, worked out once: the
/// plain numbers decoded as decodeValue decodes them, without its branch on
/// the encoding.
struct FieldStep {
  const FieldDescription* description;
  bool plain;      ///< a number or a reference, decoded here; else decodeListValue
  bool reference;  ///< 0xFFFF is none
  FieldDecoder decoder;
};

std::vector<FieldStep> fieldSteps(const std::vector<FieldDescription>& descriptions) {
  std::vector<FieldStep> steps;
  for (const FieldDescription& description : descriptions) {
    const bool reference = description.shape == Shape::Reference;
    steps.push_back(
        {&description, reference || description.shape == Shape::Number, reference, FieldDecoder(description.field)});
  }
  return steps;
}

}  // namespace

void exportRecords(std::ostream& out, const ExportSource& source, Release release, bool csv) {
  const auto descriptions = fieldDescriptions(source.kind, release);
  std::uint32_t extent = 0;
  for (const FieldDescription& description : descriptions) extent = std::max(extent, valueExtent(description, release));
  const std::size_t indexRecordLength = indexRecordSize(source.indexKind);

  rt::ByteFile data(source.dataPath, rt::ByteFile::Mode::Read);
  rt::ByteFile index(source.indexPath, rt::ByteFile::Mode::Read);
  const RecordFormat format(descriptions);
  if (csv) out << format.csvHeader();
  Output output(out);
  const std::vector<FieldStep> steps = fieldSteps(descriptions);
  std::vector<std::uint8_t> block(extent + FieldDecoder::readPadding);
  RecordValues record;
  record.values.resize(descriptions.size());
  // The walk is in file order anyway: each record is checked where the one
  // before it ended, so a stale or torn index is refused, not printed.
  RecordSequenceCheck recordCheck(data, source.indexKind, release, Guarding::Read);
  try {
    for (std::uint32_t number = 0; number < source.count; ++number) {
      index.seek(static_cast<std::uint64_t>(number) * indexRecordLength);
      const IndexedRecord indexed = decodeIndexedRecord(index.view(indexRecordLength), source.indexKind);
      recordCheck.check(indexed);
      record.number = number;
      rt::decodeCp1252(indexed.name, record.name);
      // The block is copied out of the read-ahead: a squad longer than a
      // squad's room reads on in the file.
      data.seek(indexed.recordPosition);
      const auto bytes = data.view(extent);
      std::memcpy(block.data(), bytes.data(), extent);
      for (std::size_t i = 0; i < steps.size(); ++i) {
        const FieldStep& step = steps[i];
        Value& value = record.values[i];
        if (!step.plain) {
          decodeListValue({block.data(), extent}, data, indexed.recordPosition, release, *step.description, value);
          continue;
        }
        setNumber(value, step.decoder.decode(block.data()), step.reference);
      }
      char* at = output.room(format.bound(record));
      output.added(csv ? format.csvRow(at, record) : format.json(at, record));
    }
  } catch (...) {
    output.flush();  // the records read before the failure
    throw;
  }
  output.flush();
  index.close();
  data.close();
}

}  // namespace fb::cli
