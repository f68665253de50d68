#include "fxhost/preview/serving_address.h"

#include <algorithm>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <vector>

namespace fxhost {
namespace {

namespace ip = boost::asio::ip;

// An IPv4 address written as IPv6 ("::ffff:127.0.0.1") is that IPv4 address.
ip::address Unmapped(const ip::address& address) {
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    return ip::make_address_v4(ip::v4_mapped, address.to_v6());
  return address;
}

std::string WithoutBrackets(const std::string& given) {
  if (given.size() >= 2 && given.front() == '[' && given.back() == ']')
    return given.substr(1, given.size() - 2);
  return given;
}

// Every address the system reads in the text, as getaddrinfo reads it when a server binds.
std::vector<ip::address> Resolve(const std::string& host, std::string* error) {
  boost::asio::io_context context;
  ip::tcp::resolver resolver(context);
  boost::system::error_code failure;
  // No flags: the usual "addresses this machine is configured for" would leave out IPv6
  // addresses, "::1" among them, where the only IPv6 address is the loopback one.
  const ip::tcp::resolver::results_type found =
      resolver.resolve(host, "0", ip::tcp::resolver::numeric_service, failure);
  std::vector<ip::address> addresses;
  for (const ip::tcp::resolver::results_type::value_type& entry : found)
    addresses.push_back(Unmapped(entry.endpoint().address()));
  if (addresses.empty())
    *error =
        "is not an address, nor a name the system knows" + (failure ? " (" + failure.message() + ")" : "");
  return addresses;
}

}  // namespace

bool ReadServingAddress(const std::string& given, ServingAddress* address, std::string* error) {
  const std::string host = WithoutBrackets(given);
  if (host.empty()) {
    *error = "names no address";
    return false;
  }
  const std::vector<ip::address> addresses = Resolve(host, error);
  if (addresses.empty()) return false;
  const auto v4 =
      std::find_if(addresses.begin(), addresses.end(), [](const ip::address& a) { return a.is_v4(); });
  address->text = (v4 != addresses.end() ? *v4 : addresses.front()).to_string();
  address->unspecified = std::any_of(addresses.begin(), addresses.end(),
                                     [](const ip::address& a) { return a.is_unspecified(); });
  address->loopback =
      std::all_of(addresses.begin(), addresses.end(), [](const ip::address& a) { return a.is_loopback(); });
  return true;
}

}  // namespace fxhost
