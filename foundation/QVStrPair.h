#pragma once
// Two texts: a name and its full path in file searches, a key and a value elsewhere.
#include <string>
#include <utility>

class QVStrPair {
public:
    QVStrPair() = default;
    QVStrPair(std::string a, std::string b) : first(std::move(a)), second(std::move(b)) {}
    QVStrPair(const QVStrPair&) = default;
    QVStrPair& operator=(const QVStrPair&) = default;
    virtual ~QVStrPair() = default;

    bool operator==(const QVStrPair& other) const { return first == other.first && second == other.second; }

    std::string first;
    std::string second;
};
