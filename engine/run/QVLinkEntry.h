#pragma once
// A label, function or trigger: the statement it names (not owned), and for
// triggers the links of their sub-names.
#include <map>
#include <memory>
#include <string>

class QVStatement;

class QVLinkEntry {
public:
    explicit QVLinkEntry(QVStatement* statement) : statement(statement) {}
    virtual ~QVLinkEntry();

    QVStatement* statement = nullptr;
    std::unique_ptr<std::map<std::string, std::unique_ptr<QVLinkEntry>>> subLinks;
};

using QVLinkMap = std::map<std::string, std::unique_ptr<QVLinkEntry>>;
