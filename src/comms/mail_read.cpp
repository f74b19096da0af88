/*
 * Parses a raw message with GMime into a ReceivedMail. It fills in the Date header as UTC seconds,
 * the first mailbox of From, the subject, and the attachments found by walking the MIME tree.
 * Header texts pass through OneLine, so control characters become blanks. Each attachment body is
 * decoded by writing the part's content into a memory stream. Objects created here are owned by
 * GPtr; parts reached through accessors are not wrapped, since they belong to the message.
 */
#include "comms/mail_read.h"

#include "comms/mail_gmime.h"

namespace quillmar::comms {

namespace {

std::string OneLine(const char* text) {
  std::string out;
  if (!text) return out;
  for (const char* p = text; *p; ++p) {
    // "\r\n" becomes two blanks, and bytes of 0x80 and above are kept, so UTF-8 text survives.
    out += (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F) ? ' ' : *p;
  }
  return out;
}

std::string PartBytes(GMimePart* part) {
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (!content) return {};
  GPtr<GMimeStream> out(g_mime_stream_mem_new());
  // Writing through the data wrapper undoes the transfer encoding, such as base64, so the stream
  // holds the decoded content.
  g_mime_data_wrapper_write_to_stream(content, out.get());
  return MemStreamBytes(out.get());
}

// Caps the recursion on deeply nested or self-nesting letters; anything deeper than 16 levels is
// skipped without notice.
constexpr int kMaxDepth = 16;

void CollectFiles(GMimeObject* object, std::vector<ReceivedFile>& files, int depth) {
  if (!object || depth > kMaxDepth) return;
  if (GIsA(object, g_mime_multipart_get_type())) {
    auto* multipart = GCast<GMimeMultipart>(object);
    int count = g_mime_multipart_get_count(multipart);
    for (int i = 0; i < count; ++i) {
      CollectFiles(g_mime_multipart_get_part(multipart, i), files, depth + 1);
    }
    return;
  }
  if (GIsA(object, g_mime_message_part_get_type())) {
    // A forwarded letter: its own attachments count as the participant's files.
    GMimeMessage* inner = g_mime_message_part_get_message(GCast<GMimeMessagePart>(object));
    if (inner) CollectFiles(g_mime_message_get_mime_part(inner), files, depth + 1);
    return;
  }
  // Any other object type ends the walk for that branch.
  if (!GIsA(object, g_mime_part_get_type())) return;
  auto* part = GCast<GMimePart>(object);
  const char* name = g_mime_part_get_filename(part);
  // A part is a file when it says so or carries a file name; a letter's text is not.
  if (!g_mime_part_is_attachment(part) && !(name && *name)) return;
  // A part that only declares itself an attachment gets an empty name.
  files.push_back({name ? std::string(name) : std::string(), PartBytes(part)});
}

}  // namespace

ReceivedMail ParseMail(std::string_view bytes) {
  EnsureGMime();
  ReceivedMail mail;
  GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
  GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  // A null options argument means the parser's defaults; text that is not a message gives null
  // here and an empty record.
  GPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
  if (!message) return mail;
  if (GDateTime* date = g_mime_message_get_date(message.get())) {
    // A Date header that could not be parsed comes back as the epoch; treat it as missing.
    if (g_mime_object_get_header(GCast<GMimeObject>(message.get()), "Date")) {
      std::int64_t seconds = g_date_time_to_unix(date);
      // A letter really dated at the epoch is therefore also treated as undated.
      if (seconds != 0) mail.date_utc = seconds;
    }
  }
  if (InternetAddressList* from = g_mime_message_get_from(message.get())) {
    // The loop stops at the first mailbox; group entries are skipped, since they are not of the
    // mailbox type.
    for (int i = 0; i < internet_address_list_length(from) && mail.sender.empty(); ++i) {
      InternetAddress* address = internet_address_list_get_address(from, i);
      if (GIsA(address, internet_address_mailbox_get_type())) {
        mail.sender =
            OneLine(internet_address_mailbox_get_addr(GCast<InternetAddressMailbox>(address)));
      }
    }
  }
  mail.subject = OneLine(g_mime_message_get_subject(message.get()));
  CollectFiles(g_mime_message_get_mime_part(message.get()), mail.files, 0);
  return mail;
}

}  // namespace quillmar::comms
