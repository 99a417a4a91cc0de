/*
 * Keeps bound values as text, runs a named prepared statement through the connection, and decodes
 * the text that comes back by column type. Step runs the statement once and then walks the fetched
 * rows, while Exec runs it at every call. Column reads the row Step last moved to, so it needs a
 * Step that gave true.
 */
#include "persistence/PostgresStatement.h"

#include <charconv>
#include <cstdlib>

#include "persistence/PostgresConnection.h"

namespace kestrow {

namespace {

// The type oids of the columns the records declare (and what an operator might add).
constexpr pqxx::oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26,
                    kFloat4 = 700, kFloat8 = 701, kNumeric = 1700;

template <class V>
std::string Decimal(V value) {
    // The longest int64_t takes 20 characters and the shortest form of a double at most 24, so
    // to_chars cannot run out of room and its error code needs no check.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace

PostgresStatement::PostgresStatement(PostgresConnection& connection, std::string name)
    : connection_(connection), name_(std::move(name)) {}

std::string& PostgresStatement::Slot(int index) {
    const size_t at = static_cast<size_t>(index - 1);
    // Parameters count from 1. Binding number 3 first grows the list to three, and slots 1 and 2
    // stay NULL until they are bound.
    if (values_.size() <= at) values_.resize(at + 1);
    values_[at].emplace();
    return *values_[at];
}

void PostgresStatement::BindNull(int index) {
    Slot(index);
    values_[static_cast<size_t>(index - 1)].reset();
}

void PostgresStatement::BindInteger(int index, int64_t value) {
    Slot(index) = Decimal(value);
}

// The shortest text that reads back as the same double.
void PostgresStatement::BindFloat(int index, double value) {
    Slot(index) = Decimal(value);
}

void PostgresStatement::BindText(int index, std::string_view value, bool) {
    Slot(index).assign(value);
}

void PostgresStatement::Run() {
    std::vector<const char*> values;
    values.reserve(values_.size());
    for (const auto& value : values_)
        values.push_back(value ? value->c_str() : nullptr);
    result_ = connection_.Execute(name_, values);
    ran_ = true;
    row_ = -1;
}

bool PostgresStatement::Step() {
    if (!ran_) Run();
    // With one row, the first call moves from -1 to 0; the second finds 1 >= 1 and stops without
    // moving.
    if (row_ + 1 >= static_cast<long>(result_.size())) return false;
    ++row_;
    return true;
}

int PostgresStatement::Exec() {
    Run();
    return static_cast<int>(result_.affected_rows());
}

SqlValue PostgresStatement::Column(int index) const {
    const pqxx::field field = result_[static_cast<pqxx::result::size_type>(row_)]
                                     [static_cast<pqxx::row::size_type>(index)];
    SqlValue value;
    if (field.is_null()) return value;
    const char* text = field.c_str();
    switch (field.type()) {
        case kInt8:
        case kInt2:
        case kInt4:
        case kOid:
            value.kind = SqlValue::Kind::Integer;
            std::from_chars(text, text + field.size(), value.integer);
            break;
        case kBool:
            value.kind = SqlValue::Kind::Integer;
            value.integer = text[0] == 't' ? 1 : 0;
            break;
        case kFloat4:
        case kFloat8:
        case kNumeric:
            value.kind = SqlValue::Kind::Float;
            value.real = std::strtod(text, nullptr);
            break;
        case kBytea:
            value.kind = SqlValue::Kind::Blob;
            break;
        default:
            value.kind = SqlValue::Kind::Text;
            // A view into result_, to be used before Reset or the next run.
            value.text = std::string_view(text, field.size());
            break;
    }
    return value;
}

// The bound values stay, so a parameter not bound again keeps its former value in the next run.
void PostgresStatement::Reset() noexcept {
    ran_ = false;
    row_ = -1;
    result_.clear();
}

}  // namespace kestrow
