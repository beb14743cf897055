/** English renderings of the Portuguese source texts, keyed by the exact Portuguese text. */
const catalog: Readonly<Record<string, string>> = {
  "({{value1}})": "({{value1}})",
  "Chave de API · expira em {{date}}": "API key · expires on {{date}}",
  "Copiado.": "Copied.",
  "Ctrl K": "Ctrl K",
  "Endereço de recurso inválido.": "Invalid resource address.",
  "Entre com sua conta Kelbor": "Sign in with your Kelbor account",
  "Vindra": "Vindra",
  "agora mesmo": "just now",
};

export default catalog;
