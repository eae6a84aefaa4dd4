/*
 * Registers one codec environment with GoogleTest, which then owns and deletes it, during static
 * initialisation; Codecs hands it out.
 */
#include "SlideFixtures.h"

namespace CodecEnvironment_cpp {
namespace {

slidetest::CodecEnvironment* const g_codecs =
    static_cast<slidetest::CodecEnvironment*>(::testing::AddGlobalTestEnvironment(new slidetest::CodecEnvironment));

}  // namespace
}  // namespace CodecEnvironment_cpp

slidetest::CodecEnvironment& slidetest::Codecs() { return *CodecEnvironment_cpp::g_codecs; }
