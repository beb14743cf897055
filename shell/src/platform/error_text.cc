/*
 * Turns error codes into short Portuguese sentences, grouping codes that mean the same to a
 * reader. Codes without a sentence of their own fall through to a general text that carries the
 * number, so the result is never empty.
 */
#include "platform/error_text.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <cerrno>

namespace vindra::platform {

// Takes the errno value as an argument, so the caller must save it before another call can change
// it.
std::string system_error_text(int error_number) {
  switch (error_number) {
    case EACCES:
    case EPERM:
      return "permissão negada";
    case EROFS:
      return "o disco só permite leitura";
    case ENOSPC:
    case EDQUOT:
      return "não há espaço livre no disco";
    case EISDIR:
      return "há uma pasta no lugar do arquivo";
    case ENOTDIR:
      return "há um arquivo no lugar de uma pasta";
    case ENOENT:
      return "o arquivo ou a pasta não existe";
    case EEXIST:
      return "o arquivo já existe";
    case EIO:
      return "erro de leitura ou gravação no disco";
    case EMFILE:
    case ENFILE:
      return "arquivos abertos demais";
    case EFBIG:
      return "o arquivo passa do tamanho permitido";
    case ENAMETOOLONG:
      return "o nome do arquivo é longo demais";
    case ELOOP:
      return "o caminho passa por ligações simbólicas demais";
    case ETXTBSY:
    case EBUSY:
      return "o arquivo está em uso";
    case ENOMEM:
      return "memória insuficiente";
    case EADDRINUSE:
      return "a porta já está em uso";
    case EXDEV:
      return "o arquivo está em outro disco";
    default:
      // For example, EPIPE on Linux gives "erro do sistema 32".
      return "erro do sistema " + std::to_string(error_number);
  }
}

// The error must not be null. The domain is compared before the code because codes are unique only
// within their domain: the same number means different things in SOUP_SESSION_ERROR and
// G_IO_ERROR.
std::string transfer_error_text(const GError* error) {
  if (error->domain == G_RESOLVER_ERROR) return "o servidor não foi encontrado";
  if (error->domain == G_TLS_ERROR) return "a conexão segura com o servidor falhou";
  if (error->domain == SOUP_SESSION_ERROR) {
    switch (error->code) {
      case SOUP_SESSION_ERROR_PARSING:
      case SOUP_SESSION_ERROR_ENCODING:
        return "o servidor deu uma resposta inválida";
      case SOUP_SESSION_ERROR_TOO_MANY_REDIRECTS:
        return "o servidor redirecionou vezes demais";
      default:
        // Leaves only the switch; the code then reaches the general text at the end.
        break;
    }
  }
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_HOST_NOT_FOUND:
        return "o servidor não foi encontrado";
      case G_IO_ERROR_CONNECTION_REFUSED:
      case G_IO_ERROR_HOST_UNREACHABLE:
      case G_IO_ERROR_NETWORK_UNREACHABLE:
      case G_IO_ERROR_PROXY_FAILED:
      case G_IO_ERROR_PROXY_AUTH_FAILED:
      case G_IO_ERROR_PROXY_NEED_AUTH:
      case G_IO_ERROR_PROXY_NOT_ALLOWED:
        return "não foi possível conectar ao servidor";
      case G_IO_ERROR_TIMED_OUT:
        return "o servidor demorou demais para responder";
      // GIO defines this as the same value as G_IO_ERROR_BROKEN_PIPE, so a separate case for that
      // one would not compile.
      case G_IO_ERROR_CONNECTION_CLOSED:
      case G_IO_ERROR_PARTIAL_INPUT:
      case G_IO_ERROR_NOT_CONNECTED:
        return "a conexão com o servidor caiu";
      case G_IO_ERROR_CANCELLED:
        return "a transferência foi interrompida";
      default:
        break;
    }
  }
  // Domain and code together identify the failure, since neither is enough alone.
  return "falha na comunicação com o servidor (" + std::string(g_quark_to_string(error->domain)) + ", código " +
         std::to_string(error->code) + ")";
}

}  // namespace vindra::platform
