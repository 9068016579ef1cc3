#pragma once
// A request and its answer as the service's handling sees them, apart from the HTTP library:
// the server fills a Request once the header and the whole body are in, and writes the
// Response back. Header names are in lower case.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zuli::intake {

struct Request {
    std::string method;  // "GET", "POST", ...
    std::string target;  // path and query, as sent
    std::map<std::string, std::string> headers;
    std::string body;
    std::string peer;  // the client's address, for the logon rate

    const std::string* header(const std::string& lowerName) const {
        const auto it = headers.find(lowerName);
        return it == headers.end() ? nullptr : &it->second;
    }
};

struct Response {
    int status = 200;
    std::string contentType = "application/json; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // besides the ones every answer has
};

}  // namespace zuli::intake
