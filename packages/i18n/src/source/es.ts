/** Spanish renderings of the Portuguese source texts, keyed by the exact Portuguese text. */
const catalog: Readonly<Record<string, string>> = {
  "({{value1}})": "({{value1}})",
  "Chave de API · expira em {{date}}": "Clave de API · caduca el {{date}}",
  "Copiado.": "Copiado.",
  "Ctrl K": "Ctrl K",
  "Endereço de recurso inválido.": "Dirección de recurso no válida.",
  "Entre com sua conta Kelbor": "Inicia sesión con tu cuenta Kelbor",
  "Vindra": "Vindra",
  "agora mesmo": "ahora mismo",
};

export default catalog;
