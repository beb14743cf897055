import { useQuery } from "@tanstack/react-query";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { LoadingLine } from "../../frame/placeholders";
import { useLocale, useTranslate } from "../../i18n/locale-context";
import { publicAssetAddress, publicAssetPrefix, publicPageQuery } from "./public-reads";
import { publishedPageDocument } from "./published-html";

const FIRST_HEIGHT = 540;
const LEAST_HEIGHT = 320;

/** The frame as tall as its content, measured when it loads and whenever the window changes size. */
function useContentHeight() {
  const frame = useRef<HTMLIFrameElement>(null);
  const [height, setHeight] = useState(FIRST_HEIGHT);
  const measure = useCallback(() => {
    // The root's own box, not its scroll height: that never falls below the frame's height, so a page that
    // became shorter would keep the frame tall.
    const content = frame.current?.contentDocument?.documentElement;
    if (content) setHeight(Math.max(LEAST_HEIGHT, Math.ceil(content.getBoundingClientRect().height)));
  }, []);
  useEffect(() => {
    window.addEventListener("resize", measure);
    return () => window.removeEventListener("resize", measure);
  }, [measure]);
  return { frame, height, measure };
}

/** A published page in a frame that runs no script, whatever the page holds. */
export function PublishedPageBody({ token, title }: { token: string; title: string }) {
  const tr = useTranslate();
  const { locale } = useLocale();
  const read = useQuery(publicPageQuery(token));
  const { frame, height, measure } = useContentHeight();
  const html = useMemo(
    () =>
      read.data
        ? publishedPageDocument({
            title,
            html: read.data.html,
            json: read.data.json,
            locale,
            assetAddress: (assetId) => publicAssetAddress(token, assetId),
            assetPrefix: publicAssetPrefix(token),
          })
        : null,
    [read.data, title, locale, token],
  );

  if (read.isPending) return <LoadingLine label={tr("Carregando conteúdo…")} />;
  if (read.isError) {
    return (
      <p role="alert" className="text-sm text-destructive">
        {tr("Não foi possível carregar o conteúdo desta página.")}
      </p>
    );
  }
  if (html === null) return <p className="text-sm text-muted-foreground">{tr("Esta página ainda não tem conteúdo.")}</p>;
  return (
    <iframe
      ref={frame}
      title={tr("Conteúdo da página")}
      srcDoc={html}
      sandbox="allow-same-origin allow-popups"
      referrerPolicy="no-referrer"
      onLoad={measure}
      className="w-full rounded-lg border bg-white"
      style={{ height, colorScheme: "light" }}
    />
  );
}
