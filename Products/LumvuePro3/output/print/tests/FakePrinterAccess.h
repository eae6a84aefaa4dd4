// Printers for the tests: destinations, a default and papers given by the test, no server.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Print/PrinterAccess.h"

// Answers printer queries from public members that a test fills in and may change between calls.
class FakePrinterAccess final : public IPrinterAccess {
public:
    std::vector<PrinterDestination> destinations;
    std::wstring defaultName;
    std::map<std::wstring, PrinterMedia> media;
    // Counts calls of Destinations, so a test can tell how often the list was fetched.
    int enumerations = 0;

    std::vector<PrinterDestination> Destinations() override {
        ++enumerations;
        return destinations;
    }
    std::wstring DefaultName() override { return defaultName; }
    std::wstring DefaultDriver() override {
        // A default name that matches no destination gives an empty driver.
        for (const PrinterDestination& d : destinations)
            if (d.name == defaultName) return d.driver;
        return {};
    }
    PrinterMedia Media(const std::wstring& name) override {
        // Looking up with find keeps an unknown name from being added to the map, as operator[]
        // would do.
        const auto found = media.find(name);
        return found == media.end() ? PrinterMedia{} : found->second;
    }
};
