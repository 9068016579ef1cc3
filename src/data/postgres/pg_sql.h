#pragma once
// The "?" placeholders of our statements as PostgreSQL's "$1".."$n".

#include <string>
#include <string_view>

namespace zuli::data::postgres {

struct NumberedSql {
    std::string sql;
    int count = 0;
};

// Every "?" outside quotes, quoted names, dollar-quoted text and comments becomes "$n"; "::"
// casts and everything else stay as written.
NumberedSql numberPlaceholders(std::string_view sql);

}  // namespace zuli::data::postgres
